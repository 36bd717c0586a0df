// JSON text for the suite's scriptable reports.
#pragma once

#include <string>
#include <string_view>

namespace ruv {

// Appends text to out as one JSON string, quotes included. Quote, backslash
// and control characters are escaped; bytes that are not well-formed UTF-8
// (record texts and file names may hold anything) each become U+FFFD, so the
// output is always valid JSON in UTF-8.
void AppendJsonString(std::string& out, std::string_view text);

// The same, returned as a new string.
std::string JsonString(std::string_view text);

}  // namespace ruv
