// The check of an installation medium before it goes out: the configuration package and every
// element of its params.xml, read by the program's own readers with a receiver of their problems
// (config/ConfigProblems.h), and every file the configuration names, read as the install engines
// read it (archives and scheme packages to the CRC of every entry).
#pragma once

#include <string>
#include <vector>

struct TMediumProblem {
    // The file relative to the medium, then within it the element path or entry and the property.
    std::wstring Place;
    std::wstring Message;
};

// Every problem of the medium in mediumFolder (the folder holding setup.exe), in the order found;
// none for a medium the program can use as it stands.
std::vector<TMediumProblem> ValidateMedium(const std::wstring& mediumFolder);
