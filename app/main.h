// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/HotSpot.h"
#include "platform/ui/Timer.h"

namespace platform {
class ResourceModule;
}

// The main menu, run modally from the title picture's handlers.
class Tmainf : public platform::Form {
    Q_OBJECT
public:
    explicit Tmainf(const platform::ResourceModule& module);

    platform::Timer* Timer1;    // 100 ms: hides the title picture behind the menu
    platform::HotSpot* Label4;  // contents: runs the reader
    platform::HotSpot* Label5;  // search: runs the search window
    platform::HotSpot* Label6;  // about the author: page 1
    platform::HotSpot* Label7;  // about the publisher: page 2
    platform::HotSpot* Label8;  // the author's writings: page 3
    platform::HotSpot* Label9;  // the close icon: exit
    platform::HotSpot* Label10; // the minimise icon: minimises the application
    platform::HotSpot* Label11; // the exit button at the bottom: exit

    void Timer1Timer();
    void FormClose(platform::CloseAction& action);
    void Label9Click();  // exit, from Label9 and Label11
    void Label10Click(); // minimise
    void Button1Click(); // Label4: the reader
    void Button2Click(); // Label5: the search window
    void Button3Click(); // Label6: page 1
    void Button6Click(); // Label7: page 2
    void Button5Click(); // Label8: page 3
};

extern Tmainf* mainf;
