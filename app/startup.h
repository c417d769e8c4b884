#pragma once
// The program's start-up, one routine for the program, its tests and its
// tools: the program's names, the registrations of forms, dialogs and hooks,
// then the shared data module FSDM, the call data module FDM and the main
// window FMain. The two modules are owned by the application object, where
// the program's look-ups by name find them.

#include <QString>

#include <memory>
#include <optional>

class TFSDM;
class TFDM;
class TFMain;

namespace startup {

// The names the shared module's start-up reads: the Database.ini section
// "Hotel", the empty database "RawHotel.MDB", module number 4, "SANTRAL".
void SetProgramNames();
// The application's name and title, and every registration of classes,
// dialogs and hooks the program's screens reach by name.
void RegisterProgram();

// The program's objects, made in start-up order and freed in reverse order.
class Program {
public:
  Program();
  ~Program();
  Program(const Program &) = delete;
  Program &operator=(const Program &) = delete;

  // The three steps below in order; the main window is made but not shown.
  // nullopt when the program goes on, else the exit status it ends with.
  std::optional<int> create();

  // The shared module and its start-up (which may open the database choice
  // or end the program): nullopt when the program goes on, else the exit
  // status (0 when the database choice was cancelled).
  std::optional<int> createSharedModule();
  // The shared module on a company database made beforehand, without the
  // database choice (the screen tools); the connection's error is thrown.
  void openSharedModule(const QString &connectionString);
  void createCallData();
  // The main window; ending the program from the log-in form closes it.
  void createMainWindow();

  TFSDM *module() const { return module_.get(); }
  TFDM *callData() const { return callData_.get(); }
  TFMain *window() const { return window_.get(); }

private:
  std::unique_ptr<TFSDM> module_;
  std::unique_ptr<TFDM> callData_;
  std::unique_ptr<TFMain> window_;
};

// The program from its command line to the end of its message loop; the
// result is the process's exit status.
int Run(int argc, char **argv);

} // namespace startup
