// The texts of every ZIP failure, in one place. Each names the archive, and the entry or the
// file concerned, so that a message alone tells the user what went wrong where.
#pragma once

#include <string>

#include "util/Exceptions.h"

namespace ZipError {

EZipError CannotOpenArchive(const std::wstring& archive, unsigned long systemError);
EZipError CannotReadArchive(const std::wstring& archive, unsigned long systemError);
EZipError NotAZipArchive(const std::wstring& archive);
EZipError Truncated(const std::wstring& archive);
EZipError EntryNotFound(const std::wstring& archive, const std::wstring& entry);
EZipError UnsupportedMethod(const std::wstring& archive, const std::wstring& entry, unsigned method);
EZipError UnsupportedEncryption(const std::wstring& archive, const std::wstring& entry);
EZipError WrongPassword(const std::wstring& archive, const std::wstring& entry);
// An encrypted entry whose header accepted the password but whose data did not check out.
EZipError WrongPasswordOrDamaged(const std::wstring& archive, const std::wstring& entry);
EZipError CrcMismatch(const std::wstring& archive, const std::wstring& entry);
EZipError DamagedData(const std::wstring& archive, const std::wstring& entry);
EZipError UnsafeName(const std::wstring& archive, const std::wstring& entry);
EZipError InvalidName(const std::wstring& archive, const std::wstring& entry);
EZipError CannotCreateFolder(const std::wstring& archive, const std::wstring& folder, unsigned long systemError);
EZipError CannotCreateFile(const std::wstring& archive, const std::wstring& file, unsigned long systemError);
EZipError CannotWriteFile(const std::wstring& archive, const std::wstring& file, unsigned long systemError);
// Writing an archive.
EZipError CannotWriteArchive(const std::wstring& archive, unsigned long systemError);
EZipError TooLargeToWrite(const std::wstring& archive, const std::wstring& entry);

}  // namespace ZipError
