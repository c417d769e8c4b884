#pragma once
// The shared small services in one include.

#include "data/amounttext.h"
#include "data/balloonhint.h"
#include "data/messages.h"
#include "data/texthelpers.h"
#include "data/translate.h"
#include "data/workstation.h"
