// The cases of the mutation run: each one input of the demo medium (the configuration package,
// its document, a product archive or scheme package, or the registry record of an installed
// product) changed in one way, made from the run's seed and the case number alone, so that a
// failing case can be made again by itself.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// The seed's stream of numbers for one case (splitmix64: the same on every compiler).
class TCaseRandom {
public:
    TCaseRandom(std::uint64_t seed, int number);
    std::uint64_t Next();
    // A number from 0 to bound - 1; bound > 0.
    std::size_t Below(std::size_t bound) { return static_cast<std::size_t>(Next() % bound); }
    template <typename T>
    const T& Pick(const std::vector<T>& items) { return items[Below(items.size())]; }

private:
    std::uint64_t FState;
};

// A value the driver writes into the product's record before the run.
struct TRecordValue {
    std::wstring Name;
    DWORD Type = REG_SZ;
    std::string Data;  // as stored
};

// What a record case puts on the machine before the run: the record, the files it lists as the
// product's own, and files of others that the run must leave as they are.
struct TRecordPlan {
    std::wstring RegistryKey;  // below Software\Karvel\InstalledComponents
    std::vector<TRecordValue> Values;
    std::vector<std::wstring> OwnFiles;      // made before the run
    std::vector<std::wstring> ForeignFiles;  // made before the run, must be there after it
    std::vector<std::wstring> Folders;       // made before the run (parents first), removed after it
};

enum class TInputKind { ConfigPackage, ConfigDocument, Archive, Record };

struct TMutationCase {
    int Number = 0;
    TInputKind Kind = TInputKind::ConfigPackage;
    std::wstring Input;     // what is changed, for the table
    std::wstring Mutation;  // how, for the table
    std::wstring MediumFile;  // the medium's file replaced (relative); empty for a record case
    std::string Content;      // its new content
    std::wstring Arguments;   // setup.exe's switches but /silent and /log
    // Whether a run that ends with code 0 is a silent failure: the input cannot be used as it is.
    bool MustFail = false;
    // Files that an entry escaping its folder would write; none may exist after the run.
    std::vector<std::wstring> EscapeTargets;
    TRecordPlan Record;
};

// The demo medium's inputs the cases are made from.
struct TCorpusSources {
    std::string ConfigPackage;   // setup.conf as it is
    std::wstring ConfigDocument; // params.xml, decoded
    struct TArchive {
        std::wstring MediumFile, Component, Password;
        std::string Bytes;
        std::vector<std::pair<std::string, std::string>> Entries;  // stored name, content
    };
    std::vector<TArchive> Archives;
};

int CaseCount();
// Whether the case needs the database server installed before it runs (scheme packages).
bool NeedsServer(int number);
TMutationCase MakeCase(const TCorpusSources& sources, std::uint64_t seed, int number);
// The whole content of a file; empty when it cannot be read.
std::string ReadBytes(const std::wstring& path);
