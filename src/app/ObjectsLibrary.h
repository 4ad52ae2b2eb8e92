#pragma once
// The executable's own objects library: classes that live in the game
// executable rather than in the engine, registered with the class registry
// like every reflectable class, and the library object that the engine core
// keeps until shutdown.
#include "core/Kelm.h"
#include "core/ObjectLibrary.h"
#include "scene/HierarchyObject.h"
#include "widgets/Panel.h"

#include <memory>
#include <string>

namespace Tarvo
{
class IKelm;

// A sample scene object class of the executable.
class CMyHierarchyObject : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CMyHierarchyObject, CHierarchyObject)
};

// A sample panel class of the executable with one integer field,
// "TestProperty" (5 after construction).
class CMyPanel : public CPanel
{
    TARVO_DECLARE_CLASS(CMyPanel, CPanel)

public:
    int GetTestProperty() const { return m_testProperty; }

private:
    int m_testProperty = 5;
};

class ExternalObjectsLibrary final : public IObjectLibrary
{
public:
    // Logs "Objects library created: %s".
    explicit ExternalObjectsLibrary(IKelm* core);
    std::string GetName() const override { return m_name; }
    // The core of the live library, or null when none lives.
    static IKelm* GetKelm();

private:
    std::string m_name = "ExternalObjectsLibrary";
    IKelm* m_core;
};

// Makes the descriptors of the executable's classes (before the engine starts).
void RegisterExternalObjectsClasses();
// A new library, or empty while one still lives.
std::shared_ptr<IObjectLibrary> MakeExternalObjectsLibrary(IKelm* core);
// Makes the library and hands it to the core.
void RegisterExternalObjectsLibrary(IKelm* core);
} // namespace Tarvo
