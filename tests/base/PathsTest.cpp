/*
 * Checks the path helpers: splitting a path at either separator, joining with exactly one
 * separator, and ResolvePath finding an existing file despite letter case, backslashes, or a
 * folder from another machine.
 */
#include "base/Paths.h"
#include "support/TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

TEST(PathsTest, SplitsPathsWithEitherSeparator) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* extension;
        const char* withoutExtension;
    } cases[] = {
        {"/a/b/Movie.SWF", "/a/b", "Movie.SWF", "swf", "/a/b/Movie"},
        {"C:\\out\\clip.old\\Movie", "C:\\out\\clip.old", "Movie", "", "C:\\out\\clip.old\\Movie"},
        {"/out/clip.old/Movie.avi", "/out/clip.old", "Movie.avi", "avi", "/out/clip.old/Movie"},
        {"/out/.config", "/out", ".config", "config", "/out/.config"},
        {"name", "", "name", "", "name"},
        {".hidden", "", ".hidden", "hidden", ".hidden"},
        {"/x/y.tar.GZ", "/x", "y.tar.GZ", "gz", "/x/y.tar"},
    };
    // A dot inside a folder name is not an extension, only the last dot counts and its text is
    // lower-cased; a name starting with a dot reports an extension, yet WithoutExtension keeps it
    // whole.
    for (const Case& c : cases) {
        EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
        EXPECT_EQ(FileNameOf(c.path), c.name) << c.path;
        EXPECT_EQ(LowerExtensionOf(c.path), c.extension) << c.path;
        EXPECT_EQ(WithoutExtension(c.path), c.withoutExtension) << c.path;
    }
}

TEST(PathsTest, JoinPathUsesOneSeparator) {
    EXPECT_EQ(JoinPath("/a", "b"), "/a/b");
    // A trailing separator on the folder and a leading one on the name collapse to one.
    EXPECT_EQ(JoinPath("/a/", "/b"), "/a/b");
    EXPECT_EQ(JoinPath("/a", "/Shape/Flame.bmp"), "/a/Shape/Flame.bmp");
    EXPECT_EQ(JoinPath("", "b"), "b");
}

TEST(PathsTest, ResolvePathFindsFilesByCaseAndBackslashes) {
    CTempFolder folder;
    std::filesystem::create_directories(folder.File("Shape"));
    std::ofstream(folder.File("Shape/Circle.bmp")) << "x";
    EXPECT_EQ(ResolvePath(folder.Path() + "\\Shape\\circle.bmp"), folder.File("Shape/Circle.bmp"));
    EXPECT_EQ(ResolvePath(folder.File("Shape/Circle.bmp")), folder.File("Shape/Circle.bmp"));
    // A file that cannot be found comes back unchanged.
    EXPECT_EQ(ResolvePath(folder.File("Shape/Missing.bmp")), folder.File("Shape/Missing.bmp"));
}

TEST(PathsTest, StoredPathsFromAnotherMachineAreFoundInTheApplicationFolder) {
    // The test program's own folder is the application folder; the generated textures sit there.
    const std::string flame = JoinPath(AppFolder(), "Shape/Flame.bmp");
    if (!FileExists(flame)) {
        // Skipped rather than failed when the textures were not generated beside the test program.
        GTEST_SKIP() << "generated content not present";
    }
    EXPECT_EQ(ResolvePath("D:\\Programs\\Old\\Shape\\FLAME.bmp"), flame);
}

} // namespace
