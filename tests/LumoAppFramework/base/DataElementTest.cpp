// Descriptor values: deep copies are independent trees, and assignment replaces the items without losing them
// when the source is the list itself or lies inside it. The sanitizer build catches double frees and leaks.
#include "base/DataElement.h"
#include "base/DescParser.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Lumo;

namespace {

// (a, (b, c), ())
ListDataElement* MakeTree() {
    ListDataElement* tree = new ListDataElement();
    tree->elements.push_back(new SingleDataElement("a"));
    ListDataElement* inner = new ListDataElement();
    inner->elements.push_back(new SingleDataElement("b"));
    inner->elements.push_back(new SingleDataElement(UniString("c")));
    tree->elements.push_back(inner);
    tree->elements.push_back(new ListDataElement());
    return tree;
}

UniString Printed(const DataElement& element) {
    return DescParser::ElementToString(&element);
}

TEST(DataElementTest, SingleValues) {
    SingleDataElement empty;
    EXPECT_FALSE(empty.isList);
    EXPECT_TRUE(empty.value.IsEmpty());
    std::unique_ptr<DataElement> copy(empty.Duplicate());
    EXPECT_FALSE(copy->isList);
    EXPECT_TRUE(static_cast<SingleDataElement*>(copy.get())->value.IsEmpty());

    SingleDataElement fromNull(static_cast<const char*>(nullptr));
    EXPECT_TRUE(fromNull.value.IsEmpty());
    SingleDataElement wide(UniString(L"\u0416x"));
    std::unique_ptr<DataElement> wideCopy(wide.Duplicate());
    EXPECT_EQ(static_cast<SingleDataElement*>(wideCopy.get())->value, UniString(L"\u0416x"));
}

TEST(DataElementTest, DuplicatesAreIndependentTrees) {
    std::unique_ptr<ListDataElement> source(MakeTree());
    std::unique_ptr<DataElement> copy(source->Duplicate());
    ASSERT_TRUE(copy->isList);
    EXPECT_EQ(Printed(*copy), "(a, (b, c), ())");

    // Changing or deleting the source leaves the copy whole, and the other way round.
    static_cast<SingleDataElement*>(static_cast<ListDataElement*>(source->elements[1])->elements[0])->value = "z";
    EXPECT_EQ(Printed(*copy), "(a, (b, c), ())");
    source.reset();
    EXPECT_EQ(Printed(*copy), "(a, (b, c), ())");

    ListDataElement constructed(*static_cast<ListDataElement*>(copy.get()));
    copy.reset();
    EXPECT_TRUE(constructed.isList);
    EXPECT_EQ(Printed(constructed), "(a, (b, c), ())");
}

TEST(DataElementTest, Assignment) {
    std::unique_ptr<ListDataElement> tree(MakeTree());
    ListDataElement empty;

    ListDataElement three;
    three = *tree;
    EXPECT_EQ(Printed(three), "(a, (b, c), ())");
    three = empty;
    EXPECT_TRUE(three.elements.empty());
    EXPECT_TRUE(three.isList);

    // Assigned to itself, a list keeps its items.
    ListDataElement& alias = *tree;
    *tree = alias;
    EXPECT_EQ(Printed(*tree), "(a, (b, c), ())");

    // Assigned one of its own nested lists, a list becomes a copy of it.
    *tree = *static_cast<ListDataElement*>(tree->elements[1]);
    EXPECT_EQ(Printed(*tree), "(b, c)");

    tree->Clear();
    EXPECT_TRUE(tree->elements.empty());
    EXPECT_TRUE(tree->isList);
}

} // namespace
