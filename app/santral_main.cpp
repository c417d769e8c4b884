// The call-accounting program: the start-up makes the shared data module,
// the call path's data module and the main window, in this order, then the
// message loop runs until the main window closes.
#include "app/startup.h"

int main(int argc, char *argv[]) { return startup::Run(argc, argv); }
