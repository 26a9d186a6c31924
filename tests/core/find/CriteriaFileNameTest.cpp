// Where a criteria file named in the dialogs is read and written.
#include "core/find/CriteriaFileName.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Sets $HOME for one test and puts the old value back.
class HomeFolder {
public:
    // Keeps the current HOME, if set, then sets the given path; the destructor writes the kept
    // value back.
    explicit HomeFolder(const char* path)
    {
        if (const char* old = std::getenv("HOME"))
            m_old = old;
        setenv("HOME", path, 1);
    }
    ~HomeFolder() { setenv("HOME", m_old.c_str(), 1); }

private:
    std::string m_old;
};

TEST(CriteriaFileNameTest, RelativeNamesResolveInTheHomeFolderFirstThenTheLastFolderUsed)
{
    HomeFolder home("/home/tester");
    CriteriaFileName names;
    // Before any name has been used, relative names go under HOME.
    EXPECT_EQ(names.resolve("pages.ifc"), "/home/tester/pages.ifc");
    // Using an absolute name makes its folder the one for later relative names; absolute names
    // always stay as typed.
    names.used("/srv/criteria/old.ifc");
    EXPECT_EQ(names.resolve("pages.ifc"), "/srv/criteria/pages.ifc");
    EXPECT_EQ(names.resolve("/tmp/abs.ifc"), "/tmp/abs.ifc");
    // A relative name that is used leaves the remembered folder unchanged.
    names.used("relative/ignored.ifc");
    EXPECT_EQ(names.folder(), "/srv/criteria");
}

TEST(CriteriaFileNameTest, SavedNamesEndInTheExtensionInExactlyThatCase)
{
    HomeFolder home("/home/tester");
    CriteriaFileName names;
    struct Case {
        const char* typed;
        const char* path;
    };
    // ".ifc" is added unless the name already ends in it in lower case, so PAGES.IFC becomes
    // PAGES.IFC.ifc; an empty name stays empty instead of gaining a path.
    const Case cases[] = {
        { "pages", "/home/tester/pages.ifc" },
        { "pages.ifc", "/home/tester/pages.ifc" },
        { "PAGES.IFC", "/home/tester/PAGES.IFC.ifc" },
        { "/tmp/x.Ifc", "/tmp/x.Ifc.ifc" },
        { "", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(names.resolveForSave(c.typed), c.path) << c.typed;
}

} // namespace
