#pragma once

#include "content/LastOpenedHit.h"
#include "platform/ui/Form.h"

namespace platform {
class ResourceModule;
}
namespace richtext {
class RichView;
}

// The search window. It carries the last opened hit, which the reader reads
// each time it is shown.
class Tsearchf : public platform::Form, public content::LastOpenedHit {
    Q_OBJECT
public:
    explicit Tsearchf(const platform::ResourceModule& module);

    // The reader, in which a hit is opened: its window and its text view.
    void setReader(platform::Form& reader, richtext::RichView& view);

private:
    platform::Form* reader_ = nullptr;
    richtext::RichView* readerView_ = nullptr;
};

extern Tsearchf* searchf;
