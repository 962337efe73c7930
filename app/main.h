#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/HotSpot.h"
#include "platform/ui/Timer.h"

// The main menu, run modally from the title picture's handlers.
class Tmainf : public platform::Form {
    Q_OBJECT
public:
    Tmainf();

    platform::Timer* Timer1; // 100 ms: hides the title picture behind the menu
    platform::HotSpot* Label4;
    platform::HotSpot* Label5;
    platform::HotSpot* Label6;
    platform::HotSpot* Label7;
    platform::HotSpot* Label8;
    platform::HotSpot* Label9;
    platform::HotSpot* Label10;
    platform::HotSpot* Label11;

    void Timer1Timer();
    void FormClose(platform::CloseAction& action);
    void Label9Click();
    void Label10Click();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button6Click();
    void Button5Click();
};

extern Tmainf* mainf;
