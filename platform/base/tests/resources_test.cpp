// SPDX-License-Identifier: MIT
#include "platform/base/Failure.h"
#include "platform/base/Resources.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using platform::ResourceEntry;
using platform::ResourceModule;

// Checks lookup by name and type over a small hand-built table. The four arrays serve both as
// stored contents and, through their addresses, as identities: a hit must point at the very array
// expected, so a copy with equal bytes would not do. One parameterised test takes lookup through
// hits and misses, where a miss is a null entry; the others go through bytes, where a miss is an
// exception.
const unsigned char one[] = {1};
const unsigned char ten[] = {10, 10};
const unsigned char two[] = {2, 2, 2};
const unsigned char page[] = {'<', 'p', '>'};

// Stored in the name order of a resource table: TRIAL10 before TRIAL2.
constexpr std::array<ResourceEntry, 4> entries{{
    {"RTF", "TRIAL1", one, sizeof one},
    {"RTF", "TRIAL10", ten, sizeof ten},
    {"RTF", "TRIAL2", two, sizeof two},
    {"HTM", "FIRST1", page, sizeof page},
}};
constexpr ResourceModule module(entries);

struct LookupCase {
    const char* name;
    const char* type;
    const unsigned char* found; // nullptr: none
};

class ResourceLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(ResourceLookup, FindsByNameAndTypeInAnyCase)
{
    const LookupCase& c = GetParam();
    const ResourceEntry* entry = module.lookup(c.name, c.type);
    if (!c.found) {
        EXPECT_EQ(entry, nullptr);
        return;
    }
    // ASSERT leaves the test here on a null entry, so the next line can dereference it.
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->data, c.found);
}

INSTANTIATE_TEST_SUITE_P(Names, ResourceLookup, testing::Values(
    LookupCase{"trial1", "rtf", one},
    LookupCase{"TRIAL1", "RTF", one},
    LookupCase{"trial10", "rtf", ten},
    LookupCase{"Trial2", "Rtf", two},
    LookupCase{"first1", "htm", page},
    LookupCase{"trial1", "htm", nullptr},   // the type counts
    LookupCase{"first1", "rtf", nullptr},
    LookupCase{"trial", "rtf", nullptr},    // no prefix match
    LookupCase{"trial100", "rtf", nullptr}, // nor a longer name
    LookupCase{"trial11", "rtf", nullptr},
    LookupCase{"", "rtf", nullptr}));

TEST(ResourceBytes, GivesTheStoredBytesInPlace)
{
    const auto bytes = module.bytes("trial2", "rtf");
    EXPECT_EQ(bytes.data(), two);
    EXPECT_EQ(bytes.size(), sizeof two);
}

TEST(ResourceBytes, MissingNameFailsWithTheNameAsAsked)
{
    // Trial0 keeps its capital in the expected message, so a name folded for the search must not
    // show up in the error.
    for (const char* name : {"trial11", "Trial0", "first4"}) {
        try {
            module.bytes(name, "rtf");
            // Reached only when bytes returned instead of throwing.
            ADD_FAILURE() << name << " was found";
        } catch (const platform::Failure& f) {
            EXPECT_EQ(std::string(f.what()), std::string("Resource ") + name + " not found");
        }
    }
}

} // namespace
