// SPDX-License-Identifier: MIT
#include "app/main.h"

#include "app/splash.h"
#include "book/book.h"
#include "html/html.h"
#include "layouts/Menu.h"
#include "layouts/Widgets.h"
#include "platform/ui/Accessible.h"
#include "platform/ui/Application.h"
#include "search/search.h"

// Turns clicks on the menu's hot-spots into modal runs of the reader, the search window or the
// page viewer, or into the way out. Closing the menu runs FormClose, which brings the title
// picture back as a farewell and starts the timer that ends the program. The handlers reach the
// other windows through their global pointers, so these must be set before the menu is first run.
Tmainf* mainf = nullptr;

namespace {
constexpr const layouts::Window& table = layouts::menu;
constexpr char menuName[] = "القائمة الرئيسية";
} // namespace

Tmainf::Tmainf(const platform::ResourceModule& module)
    : Timer1(new platform::Timer(this))
    , Label4(layouts::hotSpot(this, layouts::spot(table, "Label4")))
    , Label5(layouts::hotSpot(this, layouts::spot(table, "Label5")))
    , Label6(layouts::hotSpot(this, layouts::spot(table, "Label6")))
    , Label7(layouts::hotSpot(this, layouts::spot(table, "Label7")))
    , Label8(layouts::hotSpot(this, layouts::spot(table, "Label8")))
    , Label9(layouts::hotSpot(this, layouts::spot(table, "Label9")))
    , Label10(layouts::hotSpot(this, layouts::spot(table, "Label10")))
    , Label11(layouts::hotSpot(this, layouts::spot(table, "Label11")))
{
    layouts::setUp(*this, table, module);
    setStayOnTop(true);

    Timer1->setInterval(100);
    Timer1->onTimer = [this] { Timer1Timer(); };

    // No control but the hot-spots: the arrows and Enter serve them too, and
    // the first has the focus when the menu shows.
    for (platform::HotSpot* spot : {Label4, Label5, Label6, Label7, Label8, Label9, Label10, Label11})
        spot->setMenuKeys(true);
    onShow = [this] { Label4->setFocus(); };
    platform::setWindowSpokenName(*this, menuName);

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
    // On the timed path the title's handler is still inside showModal with its timer enabled.
    // Stopped here, that timer cannot tick again after another 3000 ms and try to run the visible
    // menu a second time.
    splashf->Timer1->setEnabled(false);
    Timer1->setEnabled(false);
}

void Tmainf::FormClose(platform::CloseAction&)
{
    // Showing a hidden splash runs its FormShow, which clears closing; so
    // closing is set after the show.
    splashf->show();
    splashf->closing = true;
    // If the title was hidden, its FormShow has also restarted its 3000 ms timer. This one takes
    // 1500 ms, so the program ends before the menu could open again.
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

void Tmainf::Button2Click()
{
    searchf->showModal();
}

void Tmainf::Button3Click()
{
    showPage(*htmlf, 1);
}

void Tmainf::Button6Click()
{
    showPage(*htmlf, 2);
}

void Tmainf::Button5Click()
{
    showPage(*htmlf, 3);
}
