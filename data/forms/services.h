#pragma once
// The shared small services in one include.

#include "data/base/amounttext.h"
#include "data/base/texthelpers.h"
#include "data/forms/balloonhint.h"
#include "data/services/messages.h"
#include "data/services/translate.h"
#include "data/services/workstation.h"
