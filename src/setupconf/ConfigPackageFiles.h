// The configuration package made from params.xml and params.xml taken out of it again. The
// package holds params.xml in windows-1251, deflated and encrypted with the package password
// (traditional PKWARE encryption), which is what the program reads (config/ConfigController).
#pragma once

#include <string>

// The document as the package stores it, from a params.xml in either encoding:
// - a UTF-8 byte-order mark, or a declaration encoding="UTF-8": UTF-8, converted (the bytes must
//   be valid UTF-8);
// - otherwise bytes that are valid UTF-8 and not plain ASCII: UTF-8, converted (text in
//   windows-1251 with letters is in practice never valid UTF-8, and a document kept in UTF-8 under
//   a declaration of windows-1251 is common);
// - otherwise windows-1251, kept byte for byte.
// A declaration of any other encoding, a UTF-16 document and a character that windows-1251 lacks
// are refused with EConvertError. A converted document's declaration of UTF-8 is changed to
// windows-1251, so that it tells the truth about the stored bytes.
std::string StoredParamsBytes(const std::string& document);

// Reads paramsFile, converts it by the rule above, checks that it is a well-formed XML document
// and writes the package. Raises the program's exceptions with a message for the user.
void PackConfig(const std::wstring& paramsFile, const std::wstring& packageFile);
// Writes params.xml from the package as stored.
void UnpackConfig(const std::wstring& packageFile, const std::wstring& paramsFile);
