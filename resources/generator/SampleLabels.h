// The sample labels of the documents tree and the label templates of the settings tree, made with the
// core's label manager from "samples/Samples.txt" over the label types generated before them.
#pragma once

#include <string>

namespace resgen {

// shareDir holds the generated ".Varnetta" (with its label types) and ".Documents/Varnetta".
bool writeSampleLabels(std::string const& sourceDir, std::string const& shareDir, std::string& error);

} // namespace resgen
