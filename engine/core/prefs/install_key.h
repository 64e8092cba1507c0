// The installation's key, which picks the players the store shows: the text of "install.txt" in the
// start-up folder, lower-cased, without white space; empty when there is none.
#pragma once

#include "engine/core/base/tstring.h"

TString ReadInstallKey();
