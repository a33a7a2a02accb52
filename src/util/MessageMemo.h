// A modal window that shows a long text in a read-only memo with an "Ok" button.
#pragma once

#include <string>

void ShowMemo(const std::wstring& caption, const std::wstring& text);
