#pragma once

#include "platform/ui/Form.h"

namespace platform {
class ResourceModule;
}

// The information page viewer.
class Thtmlf : public platform::Form {
    Q_OBJECT
public:
    explicit Thtmlf(const platform::ResourceModule& module);
};

extern Thtmlf* htmlf;
