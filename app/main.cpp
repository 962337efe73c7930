#include "app/main.h"

#include "app/splash.h"
#include "book/book.h"
#include "platform/base/Resources.h"
#include "platform/ui/Application.h"

Tmainf* mainf = nullptr;

Tmainf::Tmainf()
    : Timer1(new platform::Timer(this))
    , Label4(new platform::HotSpot(this, QRect(496, 56, 129, 49), "الفهرس"))
    , Label5(new platform::HotSpot(this, QRect(496, 136, 129, 49), "البحث"))
    , Label6(new platform::HotSpot(this, QRect(496, 216, 129, 49), "عن المؤلف"))
    , Label7(new platform::HotSpot(this, QRect(496, 296, 129, 49), "عن الناشر"))
    , Label8(new platform::HotSpot(this, QRect(496, 376, 129, 49), "مؤلفات المؤلف"))
    , Label9(new platform::HotSpot(this, QRect(604, 5, 33, 25), "إغلاق"))
    , Label10(new platform::HotSpot(this, QRect(570, 6, 33, 25), "تصغير"))
    , Label11(new platform::HotSpot(this, QRect(553, 456, 73, 25), "خروج"))
{
    setClientSize(640, 480);
    setStayOnTop(true);
    setPicture(platform::programModule().bytes("tmainf", "jpeg"));

    Timer1->setInterval(100);
    Timer1->onTimer = [this] { Timer1Timer(); };

    Label4->onClick = [this] { Button1Click(); };
    Label5->onClick = [this] { Button2Click(); };
    Label6->onClick = [this] { Button3Click(); };
    Label7->onClick = [this] { Button6Click(); };
    Label8->onClick = [this] { Button5Click(); };
    Label9->onClick = [this] { Label9Click(); };
    Label10->onClick = [this] { Label10Click(); };
    Label11->onClick = [this] { Label9Click(); };

    onClose = [this](platform::CloseAction& action) { FormClose(action); };
}

void Tmainf::Timer1Timer()
{
    splashf->hide();
    splashf->Timer1->setEnabled(false);
    Timer1->setEnabled(false);
}

void Tmainf::FormClose(platform::CloseAction&)
{
    // Showing a hidden splash runs its FormShow, which clears closing; so
    // closing is set after the show.
    splashf->show();
    splashf->closing = true;
    splashf->Timer2->setEnabled(true);
}

void Tmainf::Label9Click()
{
    splashf->closing = true;
    close();
}

void Tmainf::Label10Click()
{
    platform::Application::instance()->minimize();
}

void Tmainf::Button1Click()
{
    bookf->showModal();
}

// The search window and the information pages come with their own windows.
void Tmainf::Button2Click() {}
void Tmainf::Button3Click() {}
void Tmainf::Button6Click() {}
void Tmainf::Button5Click() {}
