// A one-line summary of the progress loaded from the store.
#pragma once

#include <string>

std::string ProgressSummary();
