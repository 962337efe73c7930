#pragma once

#include "platform/ui/Form.h"

// The information page viewer; its page view comes with the pages.
class Thtmlf : public platform::Form {
    Q_OBJECT
public:
    Thtmlf();
};

extern Thtmlf* htmlf;
