// SPDX-License-Identifier: MIT
#pragma once

#include "content/LastOpenedHit.h"
#include "platform/richtext/RichView.h"
#include "platform/ui/BoxSwitch.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/HotSpot.h"

#include <memory>

namespace content {
class TemporaryFolder;
}
namespace platform {
class ResourceModule;
}

// The reader: the chapter list, the chapter's text and its tools.
class Tbookf : public platform::Form {
    Q_OBJECT
public:
    Tbookf(const platform::ResourceModule& module, content::TemporaryFolder& folder);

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
    // Whether the find ignores the Arabic marks: the search window's
    // switch, shown in this window's box too. Until this is called the
    // reader has one of its own.
    void setIgnoreMarks(platform::Switch& shared);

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
    content::TemporaryFolder& folder_;
    const content::LastOpenedHit* lastOpenedHit_;
    platform::Switch ownIgnoreMarks_;
    platform::Switch* ignoreMarks_ = &ownIgnoreMarks_;
    std::unique_ptr<platform::BoxSwitch> marksEntry_;
};

extern Tbookf* bookf;
