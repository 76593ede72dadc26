// Loading and saving the configuration file (its bytes: screens/config_file.h).
#pragma once

#include <string>

#include "screens/config_file.h"
#include "screens/config_record.h"

namespace karto {

// Reads the record from configFileName and takes it over into configRecord and the
// run-time copies; without a valid record sets the defaults. True when it was valid.
bool LoadConfigFrom(const std::string& fileName, bool colourScreen);
// Determines configFileName and loads it.
bool LoadConfig(bool colourScreen);
// Writes configRecord to configFileName; a failure is silently ignored (false).
bool SaveConfig();

}  // namespace karto
