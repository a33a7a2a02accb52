/*
 * Keeps one process-wide receiver pointer, null at start, which the setter replaces and nothing
 * here deletes. Reports go to it only while it is set.
 */
#include "config/ConfigProblems.h"

namespace {

IConfigProblems*& Receiver() {
    static IConfigProblems* receiver = nullptr;
    return receiver;
}

}  // namespace

IConfigProblems* GetConfigProblems() { return Receiver(); }

void SetConfigProblems(IConfigProblems* problems) { Receiver() = problems; }

bool ReportConfigProblem(const TXmlNode& node, const std::wstring& property, const std::wstring& message) {
    if (!Receiver()) return false;
    Receiver()->Report(node, property, message);
    return true;
}
