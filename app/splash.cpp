// SPDX-License-Identifier: MIT
#include "app/splash.h"

#include "app/main.h"
#include "layouts/Splash.h"
#include "layouts/Widgets.h"
#include "platform/ui/Accessible.h"
#include "platform/ui/Application.h"

Tsplashf* splashf = nullptr;

namespace {
constexpr const layouts::Window& table = layouts::splash;
}

Tsplashf::Tsplashf(const platform::ResourceModule& module)
    : Timer1(new platform::Timer(this))
    , Timer2(new platform::Timer(this))
    , Image1(layouts::hotSpot(this, layouts::spot(table, "Image1")))
{
    layouts::setUp(*this, table, module);

    Timer1->setInterval(3000);
    Timer1->onTimer = [this] { Timer1Timer(); };
    Timer2->setInterval(1500);
    Timer2->onTimer = [this] { Timer2Timer(); };

    // The picture reacts to clicks only; it is no button, so no hand cursor.
    Image1->onClick = [this] { Image1Click(); };
    Image1->onMouseMove = [] {};
    Image1->onMouseLeave = [] {};
    // Keys do nothing here.
    Image1->setFocusPolicy(Qt::NoFocus);
    platform::setWindowSpokenName(*this, "");

    onShow = [this] { FormShow(); };
}

void Tsplashf::FormShow()
{
    closing = false;
    Timer1->setEnabled(true);
}

void Tsplashf::Timer1Timer()
{
    mainf->Timer1->setEnabled(true);
    mainf->showModal();
}

void Tsplashf::Timer2Timer()
{
    Timer2->setEnabled(false);
    platform::Application::instance()->terminate();
}

void Tsplashf::Image1Click()
{
    if (closing) {
        platform::Application::instance()->terminate();
        return;
    }
    // The menu's timer stays off on this path, so the title stays behind it.
    Timer1->setEnabled(false);
    mainf->showModal();
}
