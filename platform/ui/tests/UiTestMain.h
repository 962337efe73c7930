// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/Application.h"

#include <QTest>

// Qt Test's own main makes a plain QApplication; these tests need ours.
#define KITAB_UI_TEST_MAIN(TestClass)                  \
    int main(int argc, char** argv)                    \
    {                                                  \
        platform::Application app(argc, argv);         \
        TestClass test;                                \
        return QTest::qExec(&test, argc, argv);        \
    }
