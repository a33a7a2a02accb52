// Shared enumerations, the operation-type table and the run parameters.
#include <gtest/gtest.h>

#include "ConfigFixture.h"
#include "config/ComponentProperties.h"
#include "core/InstallerCore.h"

namespace {

class OperationTypesTest : public TConfigFixture {
protected:
    // Dereferences without a check, so it may be called only after Initialize, while the table
    // exists.
    const TOperationTypesUtils& Types() { return *GetInstallerCore().GetOperationTypes(); }
};

TEST_F(OperationTypesTest, AvailabilityNeedsComponentAndCaption) {
    TConfigText config;
    // Arm2Props gets an element below but no node names TArm2Props.
    config.Tree = L"<Node Components=\"TArm1Props TArm3Props\"/><Node Components=\"TScheme2Props TVideo1 TServerProps\"/>";
    // Arm3Props has an empty caption, so it must stay unavailable even though the tree names it.
    config.Components = ArmElement(L"Arm1Props", L"Перший", L"k1") + ArmElement(L"Arm3Props", L"", L"k3") +
                        SchemeElement(L"Scheme2Props", L"Схема", L"s2") + ArmElement(L"Video1", L"Відео", L"v1") +
                        ArmElement(L"Arm2Props", L"Не в дереві", L"k2") + ServerElement(L"Сервер", L"srv", false);
    Initialize(config.Text());

    // Only otFirstARM: Arm3 lacks a caption and Arm2 is named by no node.
    EXPECT_EQ(Types().ArmTypes, TOperationsTypeSet({otFirstARM}));
    EXPECT_EQ(Types().SchemeTypes, TOperationsTypeSet({otSecondScheme}));
    EXPECT_EQ(Types().VideoTypes, TOperationsTypeSet({otVideo1}));
    // The server component counts as otDatabase in the available set but belongs to none of the
    // three group sets; Video1 is built with ArmElement yet lands in the video set by its class.
    EXPECT_EQ(Types().AvailableTypes, TOperationsTypeSet({otDatabase, otFirstARM, otSecondScheme, otVideo1}));
    EXPECT_FALSE(Types().IsAvailable(otThirdARM));
    EXPECT_FALSE(Types().IsAvailable(otSecondARM)) << "a class no node names does not exist for the run";
    EXPECT_FALSE(Types().IsAvailable(otNone));
}

TEST_F(OperationTypesTest, FindByRegistryKeyIsExactAndTakesTheLowerType) {
    TConfigText config;
    // The tree lists TArm2Props before TArm1Props, so the result below does not follow tree order.
    config.Tree = L"<Node Components=\"TArm2Props TArm1Props TScheme1Props\"/>";
    config.Components = ArmElement(L"Arm1Props", L"A", L"Shared") + ArmElement(L"Arm2Props", L"B", L"Shared") +
                        SchemeElement(L"Scheme1Props", L"S", L"Scheme");
    Initialize(config.Text());

    // Starts from a value no search should return, so a failed search can be seen to leave it
    // alone.
    TOperationType type = otVideo5;
    EXPECT_TRUE(Types().FindByRegistryKey(L"Shared", type));
    // Two types share the key "Shared"; the lower one, otFirstARM, is returned.
    EXPECT_EQ(type, otFirstARM);
    EXPECT_TRUE(Types().FindByRegistryKey(L"Scheme", type));
    EXPECT_EQ(type, otFirstScheme);
    type = otVideo5;
    // Matching is case-sensitive: a lower-case key finds nothing.
    EXPECT_FALSE(Types().FindByRegistryKey(L"shared", type));
    EXPECT_FALSE(Types().FindByRegistryKey(L"", type)) << "only configured keys match";
    // Neither failed search wrote to type.
    EXPECT_EQ(type, otVideo5);
}

TEST_F(OperationTypesTest, ComponentTypeAndCasts) {
    TConfigText config;
    config.Tree = L"<Node Components=\"TArm2Props TScheme1Props\"/>";
    config.Components = ArmElement(L"Arm2Props", L"A", L"a") + SchemeElement(L"Scheme1Props", L"S", L"s");
    Initialize(config.Text());
    TCustomInstallParams& params = GetInstallerCore().GetParams();

    EXPECT_EQ(params.GetComponentType(*params.FindComponent(otSecondARM)), otSecondARM);
    // A separately made TManagementScripts or TArmProps maps to NoOperationType; only the
    // component instance held by the configuration maps to its type.
    EXPECT_EQ(params.GetComponentType(TManagementScripts()), NoOperationType);
    EXPECT_EQ(params.GetComponentType(TArmProps()), NoOperationType);
    EXPECT_EQ(params.GetArmProps(otSecondARM)->OperationTypeCaption(), L"A");
    // The package name is not passed here, so "scheme.spz" comes from SchemeElement.
    EXPECT_EQ(params.GetSchemeProps(otFirstScheme)->SchemePackageName(), L"scheme.spz");
    // An unconfigured type yields null rather than an exception.
    EXPECT_EQ(params.GetArmProps(otFirstARM), nullptr);
    EXPECT_TRUE(params.HasComponent(otSecondARM));
    EXPECT_FALSE(params.HasComponent(otDatabase));
    // Asking for scheme properties of an ARM type throws EInvalidCast instead of returning null.
    EXPECT_THROW(params.GetSchemeProps(otSecondARM), EInvalidCast);
}

TEST(InstallerTypes, TextTables) {
    EXPECT_EQ(InstallEventName(ietOnAfterRepair), L"OnAfterRepair");
    EXPECT_EQ(InstallEventName(ietOnBeforeInstall), L"OnBeforeInstall");
    EXPECT_EQ(InstallActionCaption(iatUninstall), L"Видалення");
    EXPECT_EQ(SuccessCaption(true), L" закінчено успішно");
    EXPECT_EQ(ServerEditionName(true), L"XE");
    EXPECT_EQ(InstallEventCaption(ietOnAfterUninstall), L"Додаткове видалення компонентів");
    EXPECT_EQ(InstallEventPercent(ietOnBeforeRepair), 5);
    // Each type sits at its enumeration position: otDatabase at bit 1 and otVideo5 at bit 19,
    // giving 0x80002.
    EXPECT_EQ(TOperationsTypeSet({otDatabase, otVideo5}).Bits(), (1u << 1) | (1u << 19));
}

}  // namespace
