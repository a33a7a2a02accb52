// The version a program file carries in its version resource.
#pragma once

#include <string>

// The FileVersion string of the file's version resource (its first translation); empty when the
// file is missing or has none.
std::wstring FileVersionText(const std::wstring& path);
