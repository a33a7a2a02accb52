// The install list: its order for each action, one operation per kind, the cursor and the
// lookups, on operations that only know their kind; the core owning the list; and the class
// table behind the list's default creation.
#include "engines/InstallList.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engines/ArchiveInstall.h"
#include "engines/InstallClasses.h"
#include "engines/OracleXEInstall.h"
#include "engines/SchemeInstall.h"
#include "engines/StandardServerInstall.h"
#include "util/Exceptions.h"

using testing::ElementsAre;

namespace {

// An operation that only knows its kind, its folder and whether it failed; counts its destruction.
class TKindOnly : public IInstallOperation {
public:
    // destroyed is held by reference, so the counter it names must outlive the operation.
    TKindOnly(TOperationType kind, int& destroyed) : FKind(kind), FDestroyed(destroyed) {}
    // Each destruction adds one to the owner's counter, which lets tests count how many operations
    // the list freed.
    ~TKindOnly() override { ++FDestroyed; }
    TOperationType Kind() const override { return FKind; }
    bool Install() override { return true; }
    bool Repair() override { return true; }
    bool Uninstall() override { return true; }
    bool Failed() const override { return FailedFlag; }
    void MarkFailed() override { FailedFlag = true; }
    std::wstring GetInstallPath() const override { return Path; }
    void SetInstallPath(const std::wstring& path) override { Path = path; }
    // Never reports any module as used.
    bool IsUsingFiles(const std::wstring&, std::vector<TModuleUse>&) override { return false; }

    bool FailedFlag = false;
    std::wstring Path;

private:
    TOperationType FKind;
    int& FDestroyed;
};

class InstallListTest : public TConfigFixture {
protected:
    // The list is given a creation function that counts each call and makes a TKindOnly tied to
    // FDestroyed. FList is declared after both counters, so they are built before it and still
    // alive while its destruction runs the operations' destructors.
    InstallListTest()
        : FList([this](TOperationType kind) {
              ++FCreated;
              return std::make_unique<TKindOnly>(kind, FDestroyed);
          }) {}

    // Collects kinds in the order ForEach visits them, which is the list's run order for the
    // current action.
    std::vector<TOperationType> Kinds() {
        std::vector<TOperationType> kinds;
        FList.ForEach([&](IInstallOperation& operation) { kinds.push_back(operation.Kind()); });
        return kinds;
    }
    // Only for kinds already added. The reference dynamic_cast throws std::bad_cast for anything
    // that is not a TKindOnly.
    TKindOnly& Operation(TOperationType kind) { return dynamic_cast<TKindOnly&>(*FList.FindOperation(kind)); }

    int FCreated = 0, FDestroyed = 0;
    TInstallList FList;
};

// The operations are added in a scrambled order. Install and repair both run them in one fixed
// kind order, and uninstall runs them in exactly the reverse of it.
TEST_F(InstallListTest, InstallAndRepairRunByKindUninstallTheOtherWayRound) {
    const struct {
        TInstallActionType Action;
        std::vector<TOperationType> Order;
    } cases[] = {
        {iatInstall, {otDatabase, otFirstARM, otFirstScheme, otVideo1}},
        {iatRepair, {otDatabase, otFirstARM, otFirstScheme, otVideo1}},
        {iatUninstall, {otVideo1, otFirstScheme, otFirstARM, otDatabase}},
    };
    for (const auto& c : cases) {
        // The action is set before the operations are added. Clear empties the list so that each
        // case starts from nothing.
        GetInstallerCore().SetActionType(c.Action);
        FList.Clear();
        for (TOperationType kind : {otFirstScheme, otFirstARM, otVideo1, otDatabase}) FList.AddOperation(kind);
        EXPECT_EQ(Kinds(), c.Order) << "action " << c.Action;
    }
}

TEST_F(InstallListTest, OneOperationPerKindAndClearFreesThem) {
    GetInstallerCore().SetActionType(iatInstall);
    FList.AddOperation(otFirstARM);
    IInstallOperation* first = FList.FindOperation(otFirstARM);
    // A second add of a kind already present is ignored: the creation function is not called
    // again, and the first operation stays the one found.
    FList.AddOperation(otFirstARM);
    EXPECT_EQ(FList.Count(), 1u);
    EXPECT_EQ(FCreated, 1);
    EXPECT_EQ(FList.FindOperation(otFirstARM), first);
    EXPECT_EQ(FList.FindOperation(otSecondARM), nullptr);

    FList.AddOperation(otInstantClient);
    FList.Clear();
    EXPECT_EQ(FList.Count(), 0u);
    // Two operations were freed, one for otFirstARM and one for otInstantClient; the duplicate add
    // never made a third.
    EXPECT_EQ(FDestroyed, 2);
    // After Clear the cursor has nothing to move to.
    EXPECT_FALSE(FList.MoveNext());
}

TEST_F(InstallListTest, TheCursorStartsBeforeTheFirstAndStopsAfterTheLast) {
    GetInstallerCore().SetActionType(iatInstall);
    EXPECT_FALSE(FList.MoveNext()) << "an empty list";
    // Current with no valid position raises EAssertionFailed rather than returning anything.
    EXPECT_THROW(FList.Current(), EAssertionFailed);
    FList.AddOperation(otThirdARM);
    FList.AddOperation(otInstantClient);

    // Reset puts the cursor before the first operation, so Current still fails until MoveNext is
    // called.
    FList.Reset();
    EXPECT_THROW(FList.Current(), EAssertionFailed) << "before the first";
    ASSERT_TRUE(FList.MoveNext());
    // otInstantClient comes first under install although it was added after otThirdARM, because
    // the order follows the kind, not the time of adding.
    EXPECT_EQ(FList.Current().Kind(), otInstantClient);
    ASSERT_TRUE(FList.MoveNext());
    EXPECT_EQ(FList.Current().Kind(), otThirdARM);
    EXPECT_FALSE(FList.MoveNext());
    // Once past the last operation, MoveNext keeps returning false; only Reset starts the cursor
    // over.
    EXPECT_FALSE(FList.MoveNext());
    EXPECT_THROW(FList.Current(), EAssertionFailed);
    FList.Reset();
    ASSERT_TRUE(FList.MoveNext());
    EXPECT_EQ(FList.Current().Kind(), otInstantClient);
}

TEST_F(InstallListTest, LookupsPathsAndFailures) {
    GetInstallerCore().SetActionType(iatInstall);
    FList.AddOperation(otFirstARM);
    FList.AddOperation(otVideo2);
    // True as soon as any listed kind is present. The empty set below is false and no scheme kind
    // was added, so those two are false as well.
    EXPECT_TRUE(FList.ContainsAnyOf({otDatabase, otVideo2}));
    EXPECT_FALSE(FList.ContainsAnyOf(SchemeTypeRange));
    EXPECT_FALSE(FList.ContainsAnyOf({}));

    FList.SetInstallPath(L"D:\\Прог\\", otVideo2);
    FList.SetInstallPath(L"D:\\Інше\\", otDatabase);  // none of that kind: nothing happens
    EXPECT_EQ(Operation(otVideo2).Path, L"D:\\Прог\\");
    EXPECT_EQ(Operation(otFirstARM).Path, L"");

    EXPECT_FALSE(FList.HasFailed());
    // HasFailed asks each operation for Failed(), so setting one flag directly is enough to change
    // its answer.
    Operation(otVideo2).FailedFlag = true;
    EXPECT_TRUE(FList.HasFailed());
}

TEST_F(InstallListTest, TheCoreOwnsTheListItIsGiven) {
    IInstallerCore& core = GetInstallerCore();
    // The core holds no list until one is handed over with SetInstallList.
    EXPECT_THROW(core.GetInstallList(), EAssertionFailed) << "none handed over yet";
    int destroyed = 0;
    auto list = std::make_unique<TInstallList>(
        [&](TOperationType kind) { return std::make_unique<TKindOnly>(kind, destroyed); });
    TInstallList* given = list.get();
    // Ownership moves to the core. The raw pointer stays valid only as long as the core keeps the
    // list.
    core.SetInstallList(std::move(list));
    EXPECT_EQ(&core.GetInstallList(), given);
    core.GetInstallList().AddOperation(otFirstARM);
    // Ending the core frees the list and, through it, its one operation. destroyed lives on the
    // test's stack, so it outlives them.
    ReleaseInstallerCore();
    EXPECT_EQ(destroyed, 1) << "the core's end frees the operations";
}

// Without a creation of its own the list creates each kind's install class.
class InstallClassesTest : public TEngineFixture {};

// The config declares five components, so each added kind has properties to load from. The list
// below is built without a creation function and falls back to CreateInstallByType.
TEST_F(InstallClassesTest, EachKindGetsItsInstallClassAndKindsWithoutOneAreCallerErrors) {
    TConfigText config;
    config.Tree = L"<Node Components=\"TArm1Props TVideo5 TInstantClient TScheme1Props TServerProps\"/>";
    config.Components = ArmElement(L"Arm1Props", L"Програма", L"App") + ArmElement(L"Video5", L"Відео", L"Video") +
                        L"<InstantClient OperationTypeCaption=\"Клієнт\" RegistryKey=\"Client\" NeedFreeSpace=\"1\"/>" +
                        SchemeElement(L"Scheme1Props", L"Схема", L"Scheme") + ServerElement(L"Сервер", L"Server", false);
    Load(config);
    GetInstallerCore().SetActionType(iatInstall);
    TInstallList list;
    // Only four kinds are added; the server is checked through CreateInstallByType directly.
    for (TOperationType kind : {otVideo5, otInstantClient, otFirstScheme, otFirstARM}) list.AddOperation(kind);
    ASSERT_EQ(list.Count(), 4u);
    EXPECT_NE(dynamic_cast<TInstantClientInstall*>(list.FindOperation(otInstantClient)), nullptr);
    EXPECT_NE(dynamic_cast<TSchemeInstall*>(list.FindOperation(otFirstScheme)), nullptr);
    EXPECT_NE(dynamic_cast<TArmInstall*>(list.FindOperation(otFirstARM)), nullptr);
    // The video kind is served by the same TArmInstall class as the program.
    EXPECT_NE(dynamic_cast<TArmInstall*>(list.FindOperation(otVideo5)), nullptr);
    // LogText writes an entry named after the operation's class, whose value is the component's
    // OperationTypeCaption.
    dynamic_cast<TCustomInstall&>(*list.FindOperation(otFirstARM)).LogText(L"запис", L"");
    EXPECT_EQ(LastOperationEntry().GetName(), L"TArmInstall");
    EXPECT_EQ(LastOperationEntry().GetValue(), L"Програма");

    // The first ServerElement passes false, which gives the standard-edition class.
    EXPECT_NE(dynamic_cast<TServerInstall*>(CreateInstallByType(otDatabase).get()), nullptr) << "standard edition";
    // otNone has no install class, and asking for one is a caller error.
    EXPECT_THROW(CreateInstallByType(otNone), EAssertionFailed);

    // Reloading with the server marked as Express Edition switches the class chosen for
    // otDatabase.
    config.Components = ServerElement(L"Сервер", L"Server", true);
    config.Tree = L"<Node Components=\"TServerProps\"/>";
    Load(config);
    EXPECT_NE(dynamic_cast<TServerXEInstall*>(CreateInstallByType(otDatabase).get()), nullptr) << "Express Edition";
}

}  // namespace
