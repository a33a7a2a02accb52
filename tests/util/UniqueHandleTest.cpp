// The handle owners with real handles: an owner closes its handle exactly once, a move hands
// the handle over, and the values a failed call returns count as no handle.
#include <gtest/gtest.h>
#include <windows.h>

#include "RegistrySandbox.h"
#include "TempFolder.h"
#include "util/UniqueHandle.h"

namespace {

// GetHandleInformation fails on a closed handle, which is how these tests see that an owner has
// closed one.
bool IsOpen(HANDLE handle) {
    DWORD flags = 0;
    return GetHandleInformation(handle, &flags) != FALSE;
}

// With every output null, RegQueryInfoKeyW succeeds only on an open key.
bool IsOpen(HKEY key) {
    return RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr) == ERROR_SUCCESS;
}

// This creates a manual-reset, unsignalled, unnamed event, a kernel handle with nothing else
// attached.
HANDLE NewEvent() { return CreateEventW(nullptr, TRUE, FALSE, nullptr); }

TEST(UniqueHandle, ClosesItsHandleWhenItGoes) {
    HANDLE raw = nullptr;
    {
        const TUniqueHandle event(NewEvent());
        ASSERT_TRUE(event);
        raw = event.Get();
        EXPECT_TRUE(IsOpen(raw));
    }
    // Leaving the block destroyed the owner, and the owner closed the handle.
    EXPECT_FALSE(IsOpen(raw));
}

TEST(UniqueHandle, MoveHandsTheHandleOverAndOnlyTheNewOwnerClosesIt) {
    TUniqueHandle first(NewEvent());
    const HANDLE raw = first.Get();
    {
        TUniqueHandle second(std::move(first));
        // The moved-from owner is left empty, holding null.
        EXPECT_FALSE(first);
        EXPECT_EQ(first.Get(), nullptr);
        EXPECT_EQ(second.Get(), raw);

        TUniqueHandle third(NewEvent());
        const HANDLE replaced = third.Get();
        // Move assignment closes what third held before taking over second's handle.
        third = std::move(second);
        EXPECT_FALSE(IsOpen(replaced)) << "the handle held before the assignment is closed";
        EXPECT_EQ(third.Get(), raw);
        first.Reset();  // empty: closes nothing
        EXPECT_TRUE(IsOpen(raw));
    }
    // Only third, the last owner, closes raw at the end of the block; first and second hold
    // nothing by then.
    EXPECT_FALSE(IsOpen(raw));
}

TEST(UniqueHandle, ResetClosesAndReleaseGivesUp) {
    TUniqueHandle event(NewEvent());
    const HANDLE old = event.Get();
    // Reset with a new handle closes the old one first.
    event.Reset(NewEvent());
    EXPECT_FALSE(IsOpen(old));
    const HANDLE current = event.Get();
    EXPECT_TRUE(IsOpen(current));

    // Release hands the handle out and leaves the owner empty. The Reset that follows therefore
    // closes nothing, and closing is left to the caller.
    const HANDLE released = event.Release();
    EXPECT_EQ(released, current);
    EXPECT_FALSE(event);
    event.Reset();
    EXPECT_TRUE(IsOpen(released)) << "a released handle is the caller's";
    EXPECT_TRUE(CloseHandle(released));
}

TEST(UniqueHandle, PutTakesAHandleFromAnOutParameterAndClosesWhatWasHeld) {
    TRegistrySandbox registry;
    TUniqueRegKey key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\NorvikHandles", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              key.Put(), nullptr),
              ERROR_SUCCESS);
    ASSERT_TRUE(key);
    const HKEY first = key.Get();
    EXPECT_TRUE(IsOpen(first));

    // Put closes what was held and hands out a slot set to null, for an API to write a new handle
    // into.
    HKEY* slot = key.Put();
    EXPECT_FALSE(IsOpen(first));
    EXPECT_EQ(*slot, nullptr);
    EXPECT_FALSE(key);
    // A failed open leaves the slot null, so the owner stays empty.
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\NorvikNoSuchKey", 0, KEY_READ, key.Put()), ERROR_SUCCESS);
    EXPECT_FALSE(key);
}

TEST(UniqueHandle, FileIsClosedAndFailedOpeningsAreEmpty) {
    TTempFolder temp;
    const std::wstring path = temp / L"locked.txt";
    // Share mode 0 refuses any other open while one handle stays open, so a second open fails only
    // while the first owner lives.
    const auto openExclusively = [&] {
        return TUniqueFile(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr));
    };
    HANDLE raw = nullptr;
    {
        const TUniqueFile file = openExclusively();
        ASSERT_TRUE(file);
        raw = file.Get();
        EXPECT_FALSE(openExclusively()) << "the file is still open";
    }
    EXPECT_FALSE(IsOpen(raw));
    EXPECT_TRUE(openExclusively()) << "the file was closed";

    const TUniqueFile missing(CreateFileW((temp / L"missing\\file.txt").c_str(), GENERIC_READ, 0, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
    EXPECT_FALSE(missing);
    // The empty value of TUniqueFile is INVALID_HANDLE_VALUE, which CreateFileW returns on
    // failure; a default-constructed owner holds the same.
    EXPECT_EQ(missing.Get(), INVALID_HANDLE_VALUE);
    EXPECT_FALSE(TUniqueFile());
    EXPECT_EQ(TUniqueFile().Get(), INVALID_HANDLE_VALUE);
    // Null also counts as no handle for a file owner.
    EXPECT_FALSE(TUniqueFile(nullptr));

    WIN32_FIND_DATAW found;
    // With no match, FindFirstFileW returns INVALID_HANDLE_VALUE, while OpenEventW returns null.
    // Each owner treats its API's failure value as empty.
    EXPECT_FALSE(TUniqueFindHandle(FindFirstFileW((temp / L"*.none").c_str(), &found)));
    EXPECT_FALSE(TUniqueHandle(OpenEventW(SYNCHRONIZE, FALSE, L"NorvikNoSuchEvent")));
}

TEST(UniqueHandle, ModuleIsFreed) {
    // The module must not be loaded beforehand. Otherwise FreeLibrary would only lower its load
    // count, and the module would stay after the owner goes.
    ASSERT_EQ(GetModuleHandleW(L"hhctrl.ocx"), nullptr) << "nothing else here loads the help control";
    {
        const TUniqueModule library(LoadLibraryW(L"hhctrl.ocx"));
        ASSERT_TRUE(library);
        EXPECT_EQ(GetModuleHandleW(L"hhctrl.ocx"), library.Get());
    }
    // The owner's release unloaded the module.
    EXPECT_EQ(GetModuleHandleW(L"hhctrl.ocx"), nullptr);
}

TEST(UniqueHandle, GdiObjectsAndTheirSelectionIntoADC) {
    const TUniqueDC dc(CreateCompatibleDC(nullptr));
    ASSERT_TRUE(dc);
    // The DC's initial font is kept so that the restore by the selection can be checked.
    const HGDIOBJ initialFont = GetCurrentObject(dc.Get(), OBJ_FONT);
    HFONT raw = nullptr;
    {
        // A negative height asks for a character height of 12, not a cell height.
        const TUniqueGdiObject<HFONT> font(CreateFontW(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                                                       L"Tahoma"));
        ASSERT_TRUE(font);
        raw = font.Get();
        {
            // The selection selects the font into the DC for its own lifetime and selects back
            // what it replaced.
            const TObjectSelection selection(dc.Get(), font.Get());
            EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_FONT), font.Get());
        }
        EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_FONT), initialFont) << "the font it replaced is selected back";
        // After deselection the font still exists, because the selection does not delete it.
        EXPECT_EQ(GetObjectType(raw), static_cast<DWORD>(OBJ_FONT));
    }
    // GetObjectType answers 0 for a deleted object. The selection ends first, so the font is no
    // longer in the DC when its owner deletes it.
    EXPECT_EQ(GetObjectType(raw), 0u) << "the font is deleted";
}

}  // namespace
