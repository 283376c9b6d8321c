/*
 * Checks the HTML page that embeds a published movie: the six-digit color text, the exact page for
 * a plain file name, entity escaping of names inside attributes, replacing an earlier page and
 * reporting a failed write. The page text is checked directly through HtmlPageText, and written
 * pages are read back from disk.
 */
#include "publish/HtmlPage.h"

#include "support/FileContents.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

TEST(HtmlPage, ColorTextIsSixLowercaseDigitsRedGreenBlue) {
    // MakeColorRef takes red, green and blue, and the text lists them in that order as two
    // lowercase hex digits each: 0x12, 0xAB, 0x0C give 12ab0c.
    EXPECT_EQ(ColorText(MakeColorRef(0, 0, 0)), "000000");
    EXPECT_EQ(ColorText(MakeColorRef(255, 255, 255)), "ffffff");
    EXPECT_EQ(ColorText(MakeColorRef(255, 0, 0)), "ff0000");
    EXPECT_EQ(ColorText(MakeColorRef(0, 0, 255)), "0000ff");
    EXPECT_EQ(ColorText(MakeColorRef(0x12, 0xAB, 0x0C)), "12ab0c");
    EXPECT_EQ(ColorText(MakeColorRef(1, 2, 3) | 0x02000000u), "010203"); // the high byte is no color
}

TEST(HtmlPage, PageEmbedsTheMovieAtItsSizeOnTheBackgroundColor) {
    CTempFolder folder;
    const std::string path = folder.File("Movie.html");
    ASSERT_TRUE(WriteHtmlPage(path, "Movie.swf", 320, 240, MakeColorRef(0, 0, 0)));
    // The page is compared byte for byte, so any template change must change this text. The size
    // appears in both the OBJECT and EMBED attributes, and the color appears three times as
    // #000000.
    const std::string expected = "<HTML>\n"
                                 "<!-- saved from url=(0013)about:internet -->\n"
                                 "<!-- Created by Vantorix. https://www.vantorix.example/ -->\n"
                                 "<BODY BGCOLOR=\"#000000\">\n"
                                 "<TABLE WIDTH=\"100%\" HEIGHT=\"100%\">\n"
                                 "<TR><TD>\n"
                                 "<CENTER>\n"
                                 "<OBJECT CLASSID=\"CLSID:D27CDB6E-AE6D-11cf-96B8-444553540000\"\n"
                                 "CODEBASE=\"https://www.vantorix.example/player/"
                                 "player.cab#version=8,0,0,0\" ID=\"QZT\" Width=\"320\" "
                                 "Height=\"240\">\n"
                                 "<PARAM NAME=\"movie\" VALUE=\"Movie.swf\">\n"
                                 "<PARAM NAME=\"bgcolor\" VALUE=\"#000000\">\n"
                                 "<EMBED NAME=\"QZT\" SRC=\"Movie.swf\" BGCOLOR=\"#000000\"\n"
                                 "WIDTH=\"320\" HEIGHT=\"240\" TYPE=\"application/x-shockwave-flash\" "
                                 "pluginspage=\"https://www.vantorix.example/player/\">\n"
                                 "</EMBED>\n"
                                 "</OBJECT>\n"
                                 "</CENTER>\n"
                                 "</TD></TR>\n"
                                 "</TABLE>\n"
                                 "</BODY>\n"
                                 "</HTML>\n";
    EXPECT_EQ(ReadFileText(path), expected);
}

TEST(HtmlPage, FileNamesCannotBreakOutOfTheirAttributes) {
    // Quote, less-than, greater-than and ampersand become &quot;, &lt;, &gt; and &amp;. The second
    // check shows that no raw quote from the name survives.
    const std::string page = HtmlPageText("a\"b<c>&d.swf", 10, 10, MakeColorRef(1, 2, 3));
    EXPECT_NE(page.find("VALUE=\"a&quot;b&lt;c&gt;&amp;d.swf\""), std::string::npos);
    EXPECT_EQ(page.find("a\"b"), std::string::npos);
}

TEST(HtmlPage, ReplacesAnOldPageAndReportsAnUnwritablePlace) {
    CTempFolder folder;
    const std::string path = folder.File("Movie.html");
    ASSERT_TRUE(WriteHtmlPage(path, "Old.swf", 100, 100, MakeColorRef(255, 255, 255)));
    // Writing again to the same path succeeds and leaves no trace of the old movie name, so the
    // file is replaced, not appended to.
    ASSERT_TRUE(WriteHtmlPage(path, "New.swf", 100, 100, MakeColorRef(255, 255, 255)));
    EXPECT_EQ(ReadFileText(path).find("Old.swf"), std::string::npos);
    // A path under missing folders and /dev/full, whose writes fail for lack of space, must both
    // report false.
    EXPECT_FALSE(WriteHtmlPage(folder.File("no/such/folder/Movie.html"), "Movie.swf", 100, 100, 0));
    EXPECT_FALSE(WriteHtmlPage("/dev/full", "Movie.swf", 100, 100, 0));
}

} // namespace
