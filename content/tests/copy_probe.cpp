// SPDX-License-Identifier: MIT
// One running copy of the program, as far as its temporary files go: for
// each line read from standard input it loads chapter N the way the reader
// does (folder, extraction, read-back through the folder, deletion) and
// answers one line: "ok", "wrong" (the bytes read back are not chapter N's)
// or the failure's text. It ends when its input ends, as the program ends
// normally.

#include "content/Extraction.h"
#include "content/TemporaryFolder.h"
#include "platform/base/Resources.h"
#include "platform/base/tests/TestSupport.h"
#include "platform/richtext/FileBytes.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const int n = std::stoi(argv[1]);
    const std::string expected
        = testsupport::readFile(std::string(KITAB_EDITION_DIR) + "/inflated/trial" + std::to_string(n) + ".rtf");
    // As the program unit makes it.
    static content::TemporaryFolder folder;
    folder.removeAtQuickExit();
    std::string line;
    while (std::getline(std::cin, line)) {
        std::string answer = "ok";
        try {
            folder.create();
            content::ExtractChapter(n, platform::programModule(), folder);
            if (richtext::readFileBytes(folder.folder(), content::chapterFileName) != expected)
                answer = "wrong";
            folder.deleteChapterFile();
        } catch (const std::exception& failure) {
            answer = failure.what();
        }
        std::printf("%s\n", answer.c_str());
        std::fflush(stdout);
    }
    return 0;
}
