#pragma once

#include "platform/richtext/RichView.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/HotSpot.h"

// The reader: the chapter list, the chapter's text and its tools.
class Tbookf : public platform::Form {
    Q_OBJECT
public:
    Tbookf();

    platform::ListBox* ListBox1;
    richtext::RichView* RichEdit1;
    platform::Edit* Edit1;
    platform::HotSpot* Label4;
    platform::HotSpot* Label1;
    platform::HotSpot* Label2;
    platform::PopupMenu* PopupMenu1;
    platform::HotSpot* Label3;
    platform::HotSpot* Label5;

    void FormCreate();
    void FormShow();
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void ListBox1Click();
    void Label1Click();
    void Label2Click();
    void Button2Click();
    void N1Click();
    void Label5Click();

private:
    void findNext();
};

extern Tbookf* bookf;
