// Where a check of a configuration hears what is wrong with it. The program sets no receiver:
// its readers raise the first problem and the start-up ends. A checking tool sets one, and the
// readers then report every problem they meet and go on with the next property, element or
// component, as far as the document lets them.
#pragma once

#include <string>

#include "config/XmlDom.h"

class IConfigProblems {
public:
    virtual ~IConfigProblems() = default;
    // node: the element at fault, or the parent of a missing one; property: the property's name,
    // empty when the element itself is meant.
    virtual void Report(const TXmlNode& node, const std::wstring& property, const std::wstring& message) = 0;
};

// The process-wide receiver; none unless a check sets one.
IConfigProblems* GetConfigProblems();
void SetConfigProblems(IConfigProblems* problems);

// Hands the problem to the receiver; false when there is none, so that the reader raises instead.
bool ReportConfigProblem(const TXmlNode& node, const std::wstring& property, const std::wstring& message);
