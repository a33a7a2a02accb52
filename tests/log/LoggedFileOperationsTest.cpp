// File operations that log themselves, on real files and folders, and the entry of an
// extracted archive.
#include <gtest/gtest.h>

#include <windows.h>

#include "TempFolder.h"
#include "ZipBuilder.h"
#include "log/LoggedFileOperations.h"
#include "zip/ZipReader.h"
#include "util/FileSystem.h"

namespace {

struct TLoggedOperation {
    std::wstring Operation, Data, Result;
    // The defaulted comparison lets whole vectors of entries be compared in a single EXPECT_EQ.
    bool operator==(const TLoggedOperation&) const = default;
};

// Found by Google Test through the type's namespace, so failures print the three texts instead of
// raw bytes.
void PrintTo(const TLoggedOperation& logged, std::ostream* out) {
    *out << testing::PrintToString(logged.Operation) << " " << testing::PrintToString(logged.Data) << " "
         << testing::PrintToString(logged.Result);
}

bool FolderExists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // A missing path gives INVALID_FILE_ATTRIBUTES; anything else counts only if it carries the
    // directory flag.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

class DebugFilesUtilsTest : public testing::Test {
protected:
    // What the operations logged, read back from the entries, each checked for its form.
    std::vector<TLoggedOperation> Logged() const {
        std::vector<TLoggedOperation> logged;
        // Every child of FRoot is one logged operation; each is checked to have a TIME attribute
        // first, then Operation, Data and Result in that order, and to carry the operation's name
        // as its own value.
        for (size_t i = 0; i < FRoot.Count(); ++i) {
            const TNodeList& entry = FRoot.Items(i);
            EXPECT_EQ(entry.GetName(), L"DebugFilesUtils");
            EXPECT_EQ(entry.Attributes().at(0).first, L"TIME");
            EXPECT_EQ(entry.Count(), 3u);
            EXPECT_EQ(entry.Items(0).GetName(), L"Operation");
            EXPECT_EQ(entry.Items(1).GetName(), L"Data");
            EXPECT_EQ(entry.Items(2).GetName(), L"Result");
            EXPECT_EQ(entry.GetValue(), entry.Items(0).GetValue());
            logged.push_back({entry.Items(0).GetValue(), entry.Items(1).GetValue(), entry.Items(2).GetValue()});
        }
        return logged;
    }

    TTempFolder FTemp;
    TTempFolder FLogFolder;
    TNodeList FRoot{L"Main", L""};
    // Members are built in declaration order: FRoot before the log target that writes into it, and
    // the log before FFiles, which logs through it. The log file sits in its own folder, outside
    // FTemp, where the operations work.
    TLogTarget FLog{FRoot, FLogFolder / L"log.xml"};
    TDebugFilesUtils FFiles{FLog};
};

TEST_F(DebugFilesUtilsTest, OperationsDoTheirWorkAndLogTheirOutcome) {
    const std::wstring protectedFile = FTemp / L"protected.txt", missing = FTemp / L"missing.txt";
    WriteBytes(protectedFile, "x");
    SetFileAttributesW(protectedFile.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    // The file is read-only, hidden and system, and DeleteFile still removes it.
    EXPECT_TRUE(FFiles.DeleteFile(protectedFile));
    EXPECT_FALSE(FileExists(protectedFile));
    EXPECT_FALSE(FFiles.DeleteFile(missing));

    const std::wstring source = FTemp / L"source.txt", copy = FTemp / L"copy.txt";
    WriteBytes(source, "original");
    SetFileAttributesW(source.c_str(), FILE_ATTRIBUTE_READONLY);
    // With the last argument true, copying onto an existing file fails and leaves its content, as
    // the second copy below shows; the copy does not keep the source's read-only attribute.
    EXPECT_TRUE(FFiles.CopyFile(source, copy, true));
    EXPECT_EQ(ReadBytes(copy), "original");
    EXPECT_FALSE(GetFileAttributesW(copy.c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(GetFileAttributesW(source.c_str()) & FILE_ATTRIBUTE_READONLY);
    WriteBytes(copy, "changed");
    EXPECT_FALSE(FFiles.CopyFile(source, copy, true));
    EXPECT_EQ(ReadBytes(copy), "changed");

    const std::wstring full = FTemp / L"full", empty = FTemp / L"empty";
    CreateDirectoryW(full.c_str(), nullptr);
    CreateDirectoryW((full + L"\\inner").c_str(), nullptr);
    WriteBytes(full + L"\\inner\\file.txt", "x");
    CreateDirectoryW(empty.c_str(), nullptr);
    // RemoveDir fails on a folder that is not empty, while DeleteFolder removes it with everything
    // in it, trailing backslash or not, and returns false once the folder is gone.
    EXPECT_FALSE(FFiles.RemoveDir(full));
    EXPECT_TRUE(FolderExists(full));
    EXPECT_TRUE(FFiles.RemoveDir(empty));
    EXPECT_FALSE(FolderExists(empty));
    EXPECT_TRUE(FFiles.DeleteFolder(full + L"\\"));
    EXPECT_FALSE(FolderExists(full));
    EXPECT_FALSE(FFiles.DeleteFolder(full));

    EXPECT_EQ(Logged(), (std::vector<TLoggedOperation>{
                            {L"DeleteFile", protectedFile, L"True"},
                            {L"DeleteFile", missing, L"False"},
                            {L"CopyFile", source + L"To " + copy, L"True"},
                            {L"CopyFile", source + L"To " + copy, L"False"},
                            {L"RemoveDir", full, L"False"},
                            {L"RemoveDir", empty, L"True"},
                            {L"DeleteFolder", full + L"\\", L"True"},
                            {L"DeleteFolder", full, L"False"},
                        }));
    // Takes the read-only attribute off the source again at the end of the test.
    SetFileAttributesW(source.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(DebugFilesUtilsTest, RemoveDirUpClimbsUntilAFolderIsNotEmpty) {
    const std::wstring kept = FTemp / L"kept", deepest = kept + L"\\a\\b";
    CreateDirectoryW(kept.c_str(), nullptr);
    CreateDirectoryW((kept + L"\\a").c_str(), nullptr);
    CreateDirectoryW(deepest.c_str(), nullptr);
    WriteBytes(kept + L"\\other.txt", "x");

    // Removes the deepest folder, then each parent reached by appending "\..\" to the path, and
    // stops at the first folder that cannot be removed.
    FFiles.RemoveDirUp(deepest);

    EXPECT_FALSE(FolderExists(kept + L"\\a"));
    EXPECT_TRUE(FileExists(kept + L"\\other.txt"));
    // Paths are logged as built, not resolved: "b\..\" is a, and "b\..\..\" is kept, which fails
    // because other.txt is still in it.
    EXPECT_EQ(Logged(), (std::vector<TLoggedOperation>{
                            {L"RemoveDir", deepest, L"True"},
                            {L"RemoveDir", deepest + L"\\..\\", L"True"},
                            {L"RemoveDir", deepest + L"\\..\\..\\", L"False"},
                        }));
}

TEST(UnzipLogNode, DescribesDestinationArchiveAndMembersInArchiveOrder) {
    TTempFolder temp;
    const std::wstring archivePath = temp / L"program.zip";
    // Holds a file, a stored directory entry and a file inside that directory, in that order.
    TZipBuilder()
        .Add({.Name = "readme.txt", .Content = "a"})
        .Add({.Name = "docs/", .Content = "", .Method = 0})
        .Add({.Name = "docs/guide.txt", .Content = "b"})
        .Save(archivePath);
    const TZipReader archive(archivePath);

    TUnzipLogNode node;
    DescribeArchive(node, archive, L"C:\\Program Files\\Norvik\\");

    EXPECT_EQ(node.GetName(), L"ExtractInstallArchive");
    EXPECT_EQ(node.GetValue(), L"");
    EXPECT_EQ(node.Attributes().at(0).first, L"TIME");
    ASSERT_EQ(node.Count(), 3u);
    EXPECT_EQ(node.Items(0).GetName(), L"DestDir");
    EXPECT_EQ(node.Items(0).GetValue(), L"C:\\Program Files\\Norvik\\");
    EXPECT_EQ(node.Items(1).GetName(), L"ZipName");
    EXPECT_EQ(node.Items(1).GetValue(), archivePath);
    const TNodeList& files = node.Items(2);
    EXPECT_EQ(files.GetName(), L"Files");
    std::vector<std::wstring> members;
    for (size_t i = 0; i < files.Count(); ++i) {
        EXPECT_EQ(files.Items(i).GetName(), L"VALUE");
        members.push_back(files.Items(i).GetValue());
    }
    // Members come out in archive order, the directory entry with its trailing slash included.
    EXPECT_EQ(members, (std::vector<std::wstring>{L"readme.txt", L"docs/", L"docs/guide.txt"}));
}

}  // namespace
