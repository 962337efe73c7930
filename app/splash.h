// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/HotSpot.h"
#include "platform/ui/Timer.h"

namespace platform {
class ResourceModule;
}

// The title picture: the application's main window for the whole run. Its
// two timers and its closing flag drive the way in and the way out.
class Tsplashf : public platform::Form {
    Q_OBJECT
public:
    explicit Tsplashf(const platform::ResourceModule& module);

    platform::Timer* Timer1;   // 3000 ms: the main menu opens by itself
    platform::Timer* Timer2;   // 1500 ms: the farewell ends the program
    platform::HotSpot* Image1; // the picture's click area (not the black strips)
    bool closing = false;      // on the way out: a click on the picture ends the program

    void FormShow();
    void Timer1Timer();
    void Timer2Timer();
    void Image1Click();
};

extern Tsplashf* splashf;
