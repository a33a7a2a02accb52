/*
 * Builds each ZIP failure as an EZipError with a Ukrainian message. The message quotes the archive
 * and, where one is given, the entry, folder or file. Failures that carry a system error code end
 * with the system's own text. Shared helpers keep the quoting and the entry phrase worded the same
 * in every message, and each message ends with a full stop.
 */
#include "zip/ZipErrors.h"

namespace {

// The text is wrapped in straight double quotes and not escaped, so a quote inside a name shows as
// it is.
std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

// The system's text as the end of a sentence of ours, which brings its own full stop.
std::wstring SystemMessage(unsigned long code) {
    // Trailing dots and blanks are stripped so that the caller's own "." is not doubled. For
    // example, "Access is denied." becomes "Access is denied".
    std::wstring text = SystemErrorMessage(code);
    while (!text.empty() && (text.back() == L'.' || text.back() == L' ')) text.pop_back();
    return text;
}

// This phrase names an entry inside its archive, entry first and archive second. Every entry-level
// message uses it, so they all read the same.
std::wstring Entry(const std::wstring& archive, const std::wstring& entry) {
    return L"запис " + Quoted(entry) + L" ZIP-архіву " + Quoted(archive);
}

}  // namespace

namespace ZipError {

// systemError is turned into text by SystemErrorMessage; the numeric code itself does not appear
// in the message.
EZipError CannotOpenArchive(const std::wstring& archive, unsigned long systemError) {
    return EZipError(L"Не вдалося відкрити ZIP-архів " + Quoted(archive) + L": " + SystemMessage(systemError) + L".");
}

EZipError CannotReadArchive(const std::wstring& archive, unsigned long systemError) {
    return EZipError(L"Не вдалося прочитати ZIP-архів " + Quoted(archive) + L": " + SystemMessage(systemError) + L".");
}

EZipError NotAZipArchive(const std::wstring& archive) {
    return EZipError(L"Файл " + Quoted(archive) + L" не є ZIP-архівом.");
}

EZipError Truncated(const std::wstring& archive) {
    return EZipError(L"ZIP-архів " + Quoted(archive) + L" пошкоджений або неповний.");
}

EZipError EntryNotFound(const std::wstring& archive, const std::wstring& entry) {
    return EZipError(L"У ZIP-архіві " + Quoted(archive) + L" немає запису " + Quoted(entry) + L".");
}

// The method number is written in decimal, so method 14 gives "...метод стиснення 14 не
// підтримується."
EZipError UnsupportedMethod(const std::wstring& archive, const std::wstring& entry, unsigned method) {
    return EZipError(L"Не вдалося розпакувати " + Entry(archive, entry) + L": метод стиснення " +
                     std::to_wstring(method) + L" не підтримується.");
}

EZipError UnsupportedEncryption(const std::wstring& archive, const std::wstring& entry) {
    return EZipError(L"Не вдалося розпакувати " + Entry(archive, entry) + L": спосіб шифрування не підтримується.");
}

// Unlike WrongPasswordOrDamaged, this message gives the password alone as the reason.
EZipError WrongPassword(const std::wstring& archive, const std::wstring& entry) {
    return EZipError(L"Не вдалося розпакувати " + Entry(archive, entry) + L": невірний пароль.");
}

EZipError WrongPasswordOrDamaged(const std::wstring& archive, const std::wstring& entry) {
    return EZipError(L"Не вдалося розпакувати " + Entry(archive, entry) + L": невірний пароль або запис пошкоджений.");
}

EZipError CrcMismatch(const std::wstring& archive, const std::wstring& entry) {
    return EZipError(L"Не вдалося розпакувати " + Entry(archive, entry) +
                     L": запис пошкоджений, контрольна сума CRC не збігається.");
}

EZipError DamagedData(const std::wstring& archive, const std::wstring& entry) {
    return EZipError(L"Не вдалося розпакувати " + Entry(archive, entry) +
                     L": запис пошкоджений, стиснуті дані неправильні.");
}

// This fits names that climb out of the destination through a root, a drive or a ".." step. Names
// that stay inside but that Windows would alter get InvalidName instead, and the reader checks for
// this one first.
EZipError UnsafeName(const std::wstring& archive, const std::wstring& entry) {
    return EZipError(L"Не вдалося розпакувати " + Entry(archive, entry) +
                     L": ім'я запису веде за межі папки призначення.");
}

// This covers names with forbidden characters, device names, or a trailing dot or blank in any
// step.
EZipError InvalidName(const std::wstring& archive, const std::wstring& entry) {
    return EZipError(L"Не вдалося розпакувати " + Entry(archive, entry) +
                     L": ім'я запису не може бути іменем файлу чи папки в Windows.");
}

// The folder, file and archive messages name the path on disk rather than an entry's stored name.
EZipError CannotCreateFolder(const std::wstring& archive, const std::wstring& folder, unsigned long systemError) {
    return EZipError(L"Не вдалося створити папку " + Quoted(folder) + L" для ZIP-архіву " + Quoted(archive) + L": " +
                     SystemMessage(systemError) + L".");
}

EZipError CannotCreateFile(const std::wstring& archive, const std::wstring& file, unsigned long systemError) {
    return EZipError(L"Не вдалося створити файл " + Quoted(file) + L" із ZIP-архіву " + Quoted(archive) + L": " +
                     SystemMessage(systemError) + L".");
}

EZipError CannotWriteFile(const std::wstring& archive, const std::wstring& file, unsigned long systemError) {
    return EZipError(L"Не вдалося записати файл " + Quoted(file) + L" із ZIP-архіву " + Quoted(archive) + L": " +
                     SystemMessage(systemError) + L".");
}

EZipError CannotWriteArchive(const std::wstring& archive, unsigned long systemError) {
    return EZipError(L"Не вдалося записати ZIP-архів " + Quoted(archive) + L": " + SystemMessage(systemError) + L".");
}

// Raised by the writer when a size or an offset does not fit the 32-bit fields of a plain ZIP
// record.
EZipError TooLargeToWrite(const std::wstring& archive, const std::wstring& entry) {
    return EZipError(L"Не вдалося записати " + Entry(archive, entry) + L": запис завеликий для ZIP-архіву без Zip64.");
}

}  // namespace ZipError
