#pragma once
// The base class of the account screens: the application's screen base.

#include "core/app/screen_bases.h"
