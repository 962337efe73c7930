#pragma once

#include "content/LastOpenedHit.h"
#include "platform/richtext/RichView.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/HotSpot.h"

namespace platform {
class ResourceModule;
}

// The reader: the chapter list, the chapter's text and its tools.
class Tbookf : public platform::Form {
    Q_OBJECT
public:
    explicit Tbookf(const platform::ResourceModule& module);

    platform::ListBox* ListBox1;
    richtext::RichView* RichEdit1;
    platform::Edit* Edit1;
    platform::HotSpot* Label4;  // search button: find next
    platform::HotSpot* Label1;  // close icon: closes the reader
    platform::HotSpot* Label2;  // minimise icon: minimises the application
    platform::PopupMenu* PopupMenu1;
    platform::HotSpot* Label3;  // back button: closes the reader
    platform::HotSpot* Label5;  // print button: prints the chapter

    // Where the show steps find the last opened hit; until this is called,
    // no hit has been opened.
    void setLastOpenedHit(const content::LastOpenedHit& hit) { lastOpenedHit_ = &hit; }

    void FormCreate();
    void FormShow();
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void ListBox1Click();
    void Label1Click();  // close, from Label1 and Label3
    void Label2Click();  // minimise
    void Button2Click(); // Label4: find next
    void N1Click();      // the menu's copy
    void Label5Click();  // print

private:
    void findNext();

    const platform::ResourceModule& module_;
    const content::LastOpenedHit* lastOpenedHit_;
};

extern Tbookf* bookf;
