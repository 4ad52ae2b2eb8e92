// The scene furniture on the null device: text and texture overlays keep
// their drawables in step with their fields, dock objects sit at their
// scene's zoom area, tap indicators go when their source ends, and link and
// group nodes keep what content gave them through saving and loading.
#include "FurnitureTestSupport.h"

#include "gfx/GfxFont.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxText2D.h"
#include "io/MemoryStream.h"
#include "io/Stream.h"
#include "reflection/ClassTypeInfo.h"
#include "objects/DockObject.h"
#include "objects/Group.h"
#include "objects/Overlays.h"
#include "objects/Scenario.h"
#include "objects/TapIndicator.h"
#include "objects/Timer.h"
#include "reflection/ClassField.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene2d/Helpers2D.h"
#include "support/LogCapture.h"
#include "widgets/WidgetSupport.h"

#include <gmock/gmock.h>

#include <cmath>

using namespace Tarvo;
using namespace Tarvo::Test;
using testing::ElementsAre;

namespace
{
using Names = std::vector<std::string>;

// Keeps the order in which the type lists its own fields, so comparing the result with a list
// checks order and spelling as well as membership. Inherited fields are not part of it, and a null
// type gives an empty list.
Names OwnFieldNames(const std::shared_ptr<CClassTypeInfo>& type)
{
    Names names;
    if (!type)
        return names;
    for (const std::shared_ptr<CClassField>& field : type->GetOwnFields())
        names.push_back(field->GetName());
    return names;
}

// Finds a field by its exact registered name and returns null when the type is null or has no such
// field. The tests below dereference the result directly, so the name they pass must match the
// registration to the letter.
std::shared_ptr<CClassField> OwnField(const std::shared_ptr<CClassTypeInfo>& type, const std::string& name)
{
    if (!type)
        return nullptr;
    for (const std::shared_ptr<CClassField>& field : type->GetOwnFields())
        if (field->GetName() == name)
            return field;
    return nullptr;
}

// Expected sizes come from the fixture's own renderer instead of written-out numbers, so the tests
// hold whatever metrics its font has.
class FurnitureTest : public FurnitureFixture
{
protected:
    // The caption is set through the property system rather than in the object directly, so the
    // overlay goes through the same change handling as an edited field. When creation fails the
    // caption step is skipped and null is returned, which is why callers test the result first.
    std::shared_ptr<CTextOverlay> MakeText(const std::string& caption,
                                           const std::shared_ptr<IHierarchyObject>& parent = nullptr)
    {
        auto text = Make<CTextOverlay>("CTextOverlay", "Title", parent);
        if (text)
            SetPropertyValue(*text, "Caption", caption);
        return text;
    }
    // Measures with the font at its normal spacing. A missing font gives -1, which differs from
    // the 0 of an empty text, so the two cannot be mistaken for each other.
    float TextWidth(const std::string& text)
    {
        const std::shared_ptr<IGfxFont> font = m_renderer->FindFont("Default");
        return font ? font->MeasureText(text, nullptr, nullptr) : -1.0f;
    }
    // Asks a throwaway text drawable, as the height depends on the font alone and must also hold
    // for an overlay with no text.
    float FontHeight()
    {
        auto probe = m_renderer->CreateText2D();
        probe->SetFontName("Default");
        return probe->GetFontHeight();
    }
    // The coordinates are read from the concrete image class, hence the cast. They come in the
    // order upper left, upper right, lower left, lower right. An image that is null or of another
    // class gives an empty list, which fails a match against four corners instead of crashing.
    static std::vector<vec2> Coords(const std::shared_ptr<IGfxImage2D>& image)
    {
        auto* drawable = dynamic_cast<CGfxImage2D*>(image.get());
        if (drawable == nullptr)
            return {};
        const vec2* c = drawable->GetTextureCoords();
        return {c[0], c[1], c[2], c[3]};
    }
};
} // namespace

// ---- Registration

TEST_F(FurnitureTest, EachClassDeclaresItsFieldsInOrderWithTheirDefaults)
{
    // These are comparisons of whole ordered lists: a field added, renamed or moved in the
    // registration shows up here.
    EXPECT_EQ(OwnFieldNames(CTextOverlay::GetStaticTypeInfo()), (Names{"Space Width", "Font Name", "Caption"}));
    EXPECT_EQ(OwnFieldNames(CTextureOverlay::GetStaticTypeInfo()),
              (Names{"Texture Name", "Alpha Blend Mode", "Color texture", "Coords (Top)", "Coords (Bottom)",
                     "Coords (Left)", "Coords (Right)"}));
    EXPECT_EQ(OwnFieldNames(CDockObject2D::GetStaticTypeInfo()), (Names{"Horizontal Align", "Vertical Align"}));
    EXPECT_EQ(OwnFieldNames(CTapIndicator::GetStaticTypeInfo()), (Names{"End event source", "OnPlay"}));
    EXPECT_EQ(OwnFieldNames(CLink::GetStaticTypeInfo()), (Names{"Shared", "Target"}));
    // A group declares nothing of its own, so its list is empty.
    EXPECT_EQ(OwnFieldNames(CGroup::GetStaticTypeInfo()), Names{});
    // The four types with a place on screen derive directly from the 2D object. The link, checked
    // after the loop, derives from the plain hierarchy object instead.
    for (const auto& type : {CTextOverlay::GetStaticTypeInfo(), CTextureOverlay::GetStaticTypeInfo(),
                             CDockObject2D::GetStaticTypeInfo(), CTapIndicator::GetStaticTypeInfo()})
        EXPECT_EQ(type->GetBaseClass(), CHierarchyObject2D::GetStaticTypeInfo()) << type->GetName();
    EXPECT_EQ(CLink::GetStaticTypeInfo()->GetBaseClass(), CHierarchyObject::GetStaticTypeInfo());

    // Editor kinds of the strings, the drop-downs and the event's group.
    EXPECT_EQ(OwnField(CTextOverlay::GetStaticTypeInfo(), "Font Name")->GetFlags() & 0x1C, 16u);
    // The mask 0x1C keeps bits 4, 8 and 16. Each of these string fields has exactly one of them
    // set, so an equality test also shows that the other two are clear.
    EXPECT_EQ(OwnField(CTextOverlay::GetStaticTypeInfo(), "Caption")->GetFlags() & 0x1C, 8u);
    EXPECT_EQ(OwnField(CTextureOverlay::GetStaticTypeInfo(), "Texture Name")->GetFlags() & 0x1C, 4u);
    EXPECT_EQ(OwnField(CTextureOverlay::GetStaticTypeInfo(), "Color texture")->GetFlags() & 0x1C, 4u);
    // The overlay's blend mode and the dock's alignments are enumerations:
    // flag 0x40, editor option 64.
    for (const auto& [type, name] : {std::pair{CTextureOverlay::GetStaticTypeInfo(), "Alpha Blend Mode"},
                                     std::pair{CDockObject2D::GetStaticTypeInfo(), "Horizontal Align"},
                                     std::pair{CDockObject2D::GetStaticTypeInfo(), "Vertical Align"}})
    {
        // The whole low byte is compared, so besides 0x40 being set, none of the string kind bits
        // tested above may be set on an enumeration field.
        EXPECT_EQ(OwnField(type, name)->GetFlags() & 0xFFu, 0x40u) << name;
        EXPECT_EQ(OwnField(type, name)->GetIntOption(), 64u) << name;
    }
    // The editor's descriptions, word for word.
    const struct
    {
        std::shared_ptr<CClassTypeInfo> type;
        const char* field;
        const char* description;
    } descriptions[] = {
        {CTextureOverlay::GetStaticTypeInfo(), "Texture Name",
         "Name of the image file to be used as a texture for this object."},
        {CTextureOverlay::GetStaticTypeInfo(), "Alpha Blend Mode",
         "The texture will blend with the background using the selected method."},
        {CTextureOverlay::GetStaticTypeInfo(), "Color texture",
         "Name of the image file to be used as a color texture for this object."},
        {CTextureOverlay::GetStaticTypeInfo(), "Coords (Top)", "Texture coordinates"},
        {CTextureOverlay::GetStaticTypeInfo(), "Coords (Bottom)", "Texture coordinates"},
        {CTextureOverlay::GetStaticTypeInfo(), "Coords (Left)", "Texture coordinates"},
        {CTextureOverlay::GetStaticTypeInfo(), "Coords (Right)", "Texture coordinates"},
        {CTextOverlay::GetStaticTypeInfo(), "Space Width", "Specifies the spacing between characters."},
        {CTextOverlay::GetStaticTypeInfo(), "Font Name",
         "Specifies font name to use for rendering, as defined in the font script."},
        {CTextOverlay::GetStaticTypeInfo(), "Caption",
         "Select a key from the dictionary to allow this object to display localized text."},
    };
    // The descriptions are compared as full strings, and the field name is added to a failure
    // because several rows share the same text.
    for (const auto& d : descriptions)
        EXPECT_EQ(OwnField(d.type, d.field)->GetDescription(), d.description) << d.field;
    EXPECT_EQ(OwnField(CTextureOverlay::GetStaticTypeInfo(), "Coords (Left)")->GetPrecision(), 4);
    EXPECT_EQ(OwnField(CTextureOverlay::GetStaticTypeInfo(), "Coords (Left)")->GetStep(), 0.05f);
    EXPECT_EQ(OwnField(CTapIndicator::GetStaticTypeInfo(), "OnPlay")->GetGroup(), "Events");
    EXPECT_EQ(OwnField(CLink::GetStaticTypeInfo(), "Target")->GetDescription(), "Target object name.");
    // Both functions must be found by name in the type information, where a missing registration
    // would give null.
    EXPECT_NE(CTapIndicator::GetStaticTypeInfo()->FindFunction("OnTargetEnd"), nullptr);
    EXPECT_NE(CTextureOverlay::GetStaticTypeInfo()->FindFunction("FadeTest"), nullptr);

    // The defaults are read from freshly made objects whose fields have not been touched, so they
    // show what construction leaves behind.
    auto text = Make<CTextOverlay>("CTextOverlay", "Text");
    auto texture = Make<CTextureOverlay>("CTextureOverlay", "Picture");
    auto dock = Make<CDockObject2D>("CDockObject2D", "Dock");
    auto link = Make<CLink>("CLink", "Link");
    ASSERT_TRUE(text && texture && dock && link);
    EXPECT_EQ(text->GetFontName(), "Default");
    EXPECT_EQ(text->GetSpaceWidth(), 1.0f);
    EXPECT_EQ(text->GetCaption(), "");
    // The rectangle is turned into a list in the order left, top, right, bottom. The default 0, 0,
    // 1, 1 spans the whole texture.
    const rect coords = texture->GetTextureCoords();
    EXPECT_EQ((std::vector<float>{coords.left, coords.top, coords.right, coords.bottom}),
              (std::vector<float>{0, 0, 1, 1}));
    EXPECT_EQ(texture->GetAlphaBlendMode(), 0);
    // The defaults 0 and 1 mean Left and Top, as the alignment table in the dock tests shows, so a
    // new dock object goes to the upper left corner of the area.
    EXPECT_EQ(dock->GetHorizontalAlign(), 0);
    EXPECT_EQ(dock->GetVerticalAlign(), 1);
    EXPECT_FALSE(link->IsShared());
    EXPECT_EQ(link->GetTarget(), "");
}

// ---- Text overlay

TEST_F(FurnitureTest, TheTextOverlayShowsTheKeysTextAndSizesItselfToIt)
{
    // The dictionary is filled before any overlay exists, because an overlay looks its key up when
    // the caption is set.
    m_dictionary->texts = {{"IDS_TITLE", "Hidden Garden"}};
    const struct
    {
        const char* caption;
        const char* shown;
    } cases[] = {
        {"IDS_TITLE", "Hidden Garden"}, // a key of the dictionary
        {"IDS_MISSING", "IDS_MISSING"}, // a key the dictionary lacks shows itself
        {"", ""},                       // no key: an empty text the height of the font
    };
    // The height is taken once for all cases: it belongs to the font, so the empty text must have
    // the same height as the others. The check that it is above 0 keeps the later comparison from
    // passing on two zeros.
    const float height = FontHeight();
    ASSERT_GT(height, 0.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.caption);
        auto overlay = MakeText(c.caption);
        ASSERT_NE(overlay, nullptr);
        ASSERT_NE(overlay->GetTextDrawable(), nullptr);
        // The object takes its size from the drawable during an update, so a frame must pass
        // before width and height are read.
        m_scene->Update(0.01f);
        EXPECT_EQ(overlay->GetTextDrawable()->GetText(), c.shown);
        EXPECT_EQ(overlay->GetTextDrawable()->GetFontName(), "Default");
        // Exact equality is fine here, since both sides come from the same font measuring the same
        // string.
        EXPECT_EQ(overlay->GetWidth(), TextWidth(c.shown));
        EXPECT_EQ(overlay->GetHeight(), height);
        EXPECT_EQ(overlay->GetCaption(), c.caption) << "the text itself is never stored";
        // Each case removes its overlay so that the next one starts without it. The local pointer
        // still keeps the C++ object alive until the end of the loop body.
        m_scene->DestroyObject(std::static_pointer_cast<IHierarchyObject>(overlay));
    }
    // Shows that the font really measures something. With a font that gave 0 for everything, the
    // width comparisons above would hold without proving anything.
    EXPECT_GT(TextWidth("Hidden Garden"), 100.0f);
    EXPECT_EQ(TextWidth(""), 0.0f);
}

// The text owns the size: a width or height set from outside lasts only until the next update,
// which copies the drawn size back.
TEST_F(FurnitureTest, TheTextOverlaysSizeFollowsItsTextEveryFrameWhateverIsSetByHand)
{
    m_dictionary->texts = {{"IDS_A", "Lantern"}};
    auto overlay = MakeText("IDS_A");
    ASSERT_NE(overlay, nullptr);
    m_scene->Update(0.01f);
    // The size after one frame is the reference for all the later checks. It must be above 0, or a
    // size that was never set would pass as well.
    const vec2 drawn(overlay->GetWidth(), overlay->GetHeight());
    ASSERT_GT(drawn.x, 0.0f);
    overlay->SetWidth(500.0f);
    overlay->SetHeight(3.0f);
    // The value set by hand is really taken over first, so the check after the next update proves
    // that the update restored the size and not that the setter ignored it.
    EXPECT_EQ(overlay->GetWidth(), 500.0f);
    m_scene->Update(0.01f);
    EXPECT_EQ(vec2(overlay->GetWidth(), overlay->GetHeight()), drawn);

    // Resizing with an anchor changes nothing, whichever handle is dragged.
    const vec2 position = overlay->GetPosition();
    // Runs through handles 0 to 7. No update follows before the checks, so they show that the
    // resize itself does nothing and not that a later frame repaired it.
    for (int handle = 0; handle < 8; ++handle)
        overlay->ResizeWithAnchor(vec2(40.0f, 30.0f), handle);
    EXPECT_EQ(vec2(overlay->GetWidth(), overlay->GetHeight()), drawn);
    EXPECT_EQ(overlay->GetPosition(), position);

    // A new caption is laid out at once and sizes the object on the next frame.
    SetPropertyValue(*overlay, "Caption", std::string("IDS_LONGER_KEY"));
    EXPECT_EQ(overlay->GetTextDrawable()->GetText(), "IDS_LONGER_KEY");
    // Text and size change at different moments: the drawable already has the new string, while
    // the object's width is right only after this frame. The key is not in the dictionary, so it
    // is its own text and is measured as such.
    m_scene->Update(0.01f);
    EXPECT_EQ(overlay->GetWidth(), TextWidth("IDS_LONGER_KEY"));
}

// The drawable holds a finished string, not a link to the dictionary. A new dictionary therefore
// has no effect until the refresh makes the overlay look its unchanged key up again.
TEST_F(FurnitureTest, ALanguageRefreshReplacesTheTextWithoutAPropertyChange)
{
    m_dictionary->texts = {{"IDS_DOOR", "Door"}};
    auto overlay = MakeText("IDS_DOOR");
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->GetTextDrawable()->GetText(), "Door");
    m_dictionary->texts = {{"IDS_DOOR", "Ovi"}};
    EXPECT_EQ(overlay->GetTextDrawable()->GetText(), "Door") << "nothing asked yet";
    // The call is static and names no object, yet it must reach this overlay. It replaces the text
    // at once, while the width again waits for the next update.
    CHierarchyObject2D::RefreshLocalizedObjects();
    EXPECT_EQ(overlay->GetTextDrawable()->GetText(), "Ovi");
    m_scene->Update(0.01f);
    EXPECT_EQ(overlay->GetWidth(), TextWidth("Ovi"));
}

TEST_F(FurnitureTest, SpaceWidthFontColourAndVisibilityReachTheText)
{
    m_dictionary->texts = {{"IDS_X", "Key to it"}};
    auto group = Make<CHierarchyObject2D>("CHierarchyObject2D", "Holder");
    ASSERT_NE(group, nullptr);
    auto overlay = MakeText("IDS_X", group);
    ASSERT_NE(overlay, nullptr);
    // The same drawable is kept for the whole test, so every check below also shows that a change
    // reaches the existing drawable and does not swap it for a new one.
    const std::shared_ptr<IGfxText2D> text = overlay->GetTextDrawable();

    // Each of the two spaces takes three times its own gap.
    const float space = TextWidth(" ");
    ASSERT_GT(space, 0.0f);
    m_scene->Update(0.01f);
    // With the default factor of 1 the width is the plain measured width, which is the base for
    // the sum below.
    EXPECT_EQ(overlay->GetWidth(), TextWidth("Key to it"));
    SetPropertyValue(*overlay, "Space Width", 3.0f);
    EXPECT_EQ(overlay->GetSpaceWidth(), 3.0f);
    EXPECT_EQ(text->GetSpaceWidth(), 3.0f);
    EXPECT_EQ(text->GetText(), "Key to it");
    m_scene->Update(0.01f);
    // The text has two spaces. At factor 3 each one is 3 gaps wide instead of 1, which adds 2 gaps
    // per space and 2 x 2 = 4 in all. Letters are not affected by the factor.
    EXPECT_FLOAT_EQ(overlay->GetWidth(), TextWidth("Key to it") + 4.0f * space);
    // No gap at all; a factor below 0 is no gap either.
    for (const float none : {0.0f, -2.0f})
    {
        // With the gaps gone the two spaces take no room, so the width must equal that of the same
        // letters written together. The value -2 has to give the same result as 0 and must not
        // pull the words over each other.
        SetPropertyValue(*overlay, "Space Width", none);
        m_scene->Update(0.01f);
        EXPECT_FLOAT_EQ(overlay->GetWidth(), TextWidth("Keytoit")) << none;
    }

    // This comes after the width checks because those measure with the font Default and would no
    // longer apply.
    SetPropertyValue(*overlay, "Font Name", std::string("Other"));
    EXPECT_EQ(text->GetFontName(), "Other");

    overlay->SetColor(color(1.0f, 0.5f, 0.25f, 0.5f));
    m_scene->Update(0.01f);
    EXPECT_EQ(text->GetColor(), color(1.0f, 0.5f, 0.25f, 0.5f));
    // A forced colour of the parent tints the text too.
    group->SetColor(color(0.5f, 1.0f, 1.0f, 1.0f));
    // The parent's colour counts only because it is enforced. It is multiplied channel by channel
    // with the overlay's own: 1 x 0.5, 0.5 x 1, 0.25 x 1 and 0.5 x 1 give 0.5, 0.5, 0.25, 0.5.
    // These fractions are exact in floating point, so the comparison can be exact.
    group->SetEnforceColor(true);
    m_scene->Update(0.01f);
    EXPECT_EQ(text->GetColor(), color(0.5f, 0.5f, 0.25f, 0.5f));

    // Hiding the parent hides the text; showing it again shows it.
    EXPECT_TRUE(text->IsVisible());
    // No update runs between hiding and the check, so the parent's visibility must reach the
    // drawable within the call itself.
    group->Hide();
    EXPECT_FALSE(text->IsVisible());
    group->Show();
    EXPECT_TRUE(text->IsVisible());
}

TEST_F(FurnitureTest, ALoadedTextOverlayAppliesItsFieldsOnLoad)
{
    // The dictionary has to be ready before loading, since the caption is looked up while the
    // object is loaded.
    m_dictionary->texts = {{"IDS_SIGN", "Harbour"}};
    ASSERT_TRUE(LoadXml(*m_scene, R"xml(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="Scene" CLASSNAME="CHierarchyRoot" GUID="4200:1:1:1:1:1:1:1:1:1:1">
    <OBJECT NAME="Sign" CLASSNAME="CTextOverlay" GUID="4200:1:1:1:1:1:1:1:1:1:2">
      <SCHEMA>
        <PROPERTY NAME="Caption">IDS_SIGN</PROPERTY>
        <PROPERTY NAME="Visible">0</PROPERTY>
        <PROPERTY NAME="Space Width">2.5</PROPERTY>
      </SCHEMA>
    </OBJECT>
  </OBJECT>
</HIERARCHY>)xml"));
    auto sign = std::dynamic_pointer_cast<CTextOverlay>(m_scene->FindObjectByPath("Scene.Sign"));
    ASSERT_NE(sign, nullptr);
    // The test runs no frame of its own after loading: text, visibility, spacing and size must all
    // be in place already. This differs from a caption edited later, which changes the size only
    // in the next update.
    EXPECT_EQ(sign->GetTextDrawable()->GetText(), "Harbour");
    EXPECT_FALSE(sign->GetTextDrawable()->IsVisible());
    EXPECT_EQ(sign->GetSpaceWidth(), 2.5f);
    EXPECT_EQ(sign->GetTextDrawable()->GetSpaceWidth(), 2.5f) << "the loaded spacing is drawn";
    // The spacing of 2.5 does not enter into this width, because the factor applies to spaces and
    // the word has none.
    EXPECT_EQ(sign->GetWidth(), TextWidth("Harbour"));
}

// ---- Texture overlay

TEST_F(FurnitureTest, TheTextureOverlayHandsItsSettingsToItsImage)
{
    auto overlay = Make<CTextureOverlay>("CTextureOverlay", "Picture");
    ASSERT_NE(overlay, nullptr);
    // The image is fetched once and kept, so the checks below show that settings reach this very
    // drawable.
    const std::shared_ptr<IGfxImage2D> image = overlay->GetImageDrawable();
    ASSERT_NE(image, nullptr);
    // A new overlay: the whole texture over its size, blend mode None; no
    // texture named, its plain quad shown in its colour.
    EXPECT_THAT(Coords(image), ElementsAre(vec2(0, 0), vec2(1, 0), vec2(0, 1), vec2(1, 1)));
    EXPECT_EQ(image->GetBlendMode(), 0);
    EXPECT_EQ(image->GetWidth(), overlay->GetWidth());
    EXPECT_TRUE(image->IsVisible());
    // Hiding must work before a texture is named as well, as the plain quad is visible too.
    overlay->Hide();
    EXPECT_FALSE(image->IsVisible());
    overlay->Show();

    SetPropertyValue(*overlay, "Texture Name", std::string("sea.png"));
    EXPECT_EQ(image->GetTextureName(), "sea.png");
    EXPECT_TRUE(image->IsVisible());
    SetPropertyValue(*overlay, "Alpha Blend Mode", 3);
    EXPECT_EQ(image->GetBlendMode(), 3);
    // Changing one edge moves two corners: left at 0.5 changes the upper left and lower left,
    // while the two right corners keep their 1.
    SetPropertyValue(*overlay, "Coords (Left)", 0.5f);
    EXPECT_THAT(Coords(image), ElementsAre(vec2(0.5f, 0), vec2(1, 0), vec2(0.5f, 1), vec2(1, 1)));
    // Left beyond right is passed as given (a mirrored picture).
    SetPropertyValue(*overlay, "Coords (Left)", 0.75f);
    SetPropertyValue(*overlay, "Coords (Right)", 0.25f);
    SetPropertyValue(*overlay, "Coords (Top)", 0.1f);
    // The upper left corner is now (left, top) = (0.75, 0.1) and the lower right (right, bottom) =
    // (0.25, 0.9). The values are neither swapped nor clamped, which is what makes mirroring
    // possible.
    SetPropertyValue(*overlay, "Coords (Bottom)", 0.9f);
    EXPECT_THAT(Coords(image),
                ElementsAre(vec2(0.75f, 0.1f), vec2(0.25f, 0.1f), vec2(0.75f, 0.9f), vec2(0.25f, 0.9f)));

    // Unlike the text overlay, a texture overlay is sized from outside, and its image follows in
    // the setter without waiting for an update.
    overlay->SetWidth(320.0f);
    EXPECT_EQ(image->GetWidth(), 320.0f);
    overlay->SetHeight(48.0f);
    EXPECT_EQ(image->GetHeight(), 48.0f);
    // Moving the object must leave the image's size and texture as they were.
    overlay->SetPosition(vec2(30.0f, 40.0f));
    EXPECT_EQ(image->GetWidth(), 320.0f);
    EXPECT_EQ(image->GetTextureName(), "sea.png");

    overlay->SetColor(color(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_EQ(image->GetColor(), color(0.25f, 0.5f, 0.75f, 1.0f));
}

// The colour texture field keeps its value, but it does not influence what is drawn. The image's
// texture and blend mode are checked to prove that.
TEST_F(FurnitureTest, AColourTextureEditOnlyWarns)
{
    auto overlay = Make<CTextureOverlay>("CTextureOverlay", "Picture");
    ASSERT_NE(overlay, nullptr);
    SetPropertyValue(*overlay, "Texture Name", std::string("sea.png"));
    // The capture starts after the texture name is set, so only messages from the two edits below
    // are counted. Two edits must give two warnings, with nothing held back as a repeat.
    LogCapture log;
    SetPropertyValue(*overlay, "Color texture", std::string("tint.png"));
    SetPropertyValue(*overlay, "Color texture", std::string("tint2.png"));
    EXPECT_EQ(log.Count("SetColorTexture is deprecated!"), 2u);
    EXPECT_EQ(overlay->GetColorTexture(), "tint2.png");
    EXPECT_EQ(overlay->GetImageDrawable()->GetTextureName(), "sea.png");
    EXPECT_EQ(overlay->GetImageDrawable()->GetBlendMode(), 0);
}

// The phase belongs to the class and not to an overlay, so a call on either object moves it on for
// both. Only the object the call is made on gets the new colour.
TEST_F(FurnitureTest, FadeTestAdvancesOnePhaseSharedByEveryOverlay)
{
    auto first = Make<CTextureOverlay>("CTextureOverlay", "First");
    auto second = Make<CTextureOverlay>("CTextureOverlay", "Second");
    ASSERT_TRUE(first && second);
    // As a static value the phase may already have been moved by earlier calls, so the test
    // measures the distance from here and does not expect a fixed start.
    const float start = CTextureOverlay::GetFadeTestPhase();
    first->FadeTest();
    first->FadeTest();
    second->FadeTest();
    const float phase = CTextureOverlay::GetFadeTestPhase();
    // Three calls of 0.05 each make 0.15, no matter which overlay they were made on. The tolerance
    // covers rounding in the repeated addition.
    EXPECT_NEAR(phase - start, 0.15f, 1e-5f);
    // The colour is the absolute sine of the phase in all four channels, alpha included, so it
    // stays between 0 and 1.
    const float v = std::fabs(std::sin(phase));
    EXPECT_EQ(second->GetColor(), color(v, v, v, v));
    EXPECT_EQ(second->GetImageDrawable()->GetColor(), color(v, v, v, v)) << "through the property change";
    // The first overlay was last changed by the second of the three calls, one step of 0.05 before
    // the present phase, and must still show the value from then.
    const float before = std::fabs(std::sin(phase - 0.05f));
    EXPECT_NEAR(first->GetColor().a, before, 1e-5f);
}

TEST_F(FurnitureTest, HidingAParentHidesTheImageWithOrWithoutATexture)
{
    auto holder = Make<CHierarchyObject2D>("CHierarchyObject2D", "Holder");
    ASSERT_NE(holder, nullptr);
    auto overlay = Make<CTextureOverlay>("CTextureOverlay", "Picture", holder);
    ASSERT_NE(overlay, nullptr);
    const std::shared_ptr<IGfxImage2D> image = overlay->GetImageDrawable();
    SetPropertyValue(*overlay, "Texture Name", std::string("sea.png"));
    EXPECT_TRUE(image->IsVisible());
    holder->Hide();
    EXPECT_FALSE(image->IsVisible());
    holder->Show();
    EXPECT_TRUE(image->IsVisible());
    // Taking the texture name away does not hide the image. The holder is then hidden again to
    // show that visibility follows the parent in this state too.
    SetPropertyValue(*overlay, "Texture Name", std::string());
    EXPECT_TRUE(image->IsVisible()) << "a plain quad in its colour";
    holder->Hide();
    EXPECT_FALSE(image->IsVisible());
}

TEST_F(FurnitureTest, ALoadedTextureOverlayAppliesItsFieldsOnLoad)
{
    ASSERT_TRUE(LoadXml(*m_scene, R"xml(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="Scene" CLASSNAME="CHierarchyRoot" GUID="4201:1:1:1:1:1:1:1:1:1:1">
    <OBJECT NAME="Glow" CLASSNAME="CTextureOverlay" GUID="4201:1:1:1:1:1:1:1:1:1:2">
      <SCHEMA>
        <PROPERTY NAME="Texture Name">glow.png</PROPERTY>
        <PROPERTY NAME="Alpha Blend Mode">2</PROPERTY>
        <PROPERTY NAME="Color texture">old.png</PROPERTY>
        <PROPERTY NAME="Coords (Right)">0.5</PROPERTY>
        <PROPERTY NAME="Width">64</PROPERTY>
        <PROPERTY NAME="Height">32</PROPERTY>
      </SCHEMA>
    </OBJECT>
  </OBJECT>
</HIERARCHY>)xml"));
    auto glow = std::dynamic_pointer_cast<CTextureOverlay>(m_scene->FindObjectByPath("Scene.Glow"));
    ASSERT_NE(glow, nullptr);
    // As with the text overlay, no frame is run here after loading, so the image must have all its
    // settings from the load alone.
    const std::shared_ptr<IGfxImage2D> image = glow->GetImageDrawable();
    EXPECT_EQ(image->GetTextureName(), "glow.png");
    EXPECT_EQ(image->GetBlendMode(), 2);
    EXPECT_EQ(image->GetWidth(), 64.0f);
    EXPECT_EQ(image->GetHeight(), 32.0f);
    // Only the right edge is given in the data. The other three keep their defaults, which leaves
    // the left half of the texture over its full height.
    EXPECT_THAT(Coords(image), ElementsAre(vec2(0, 0), vec2(0.5f, 0), vec2(0, 1), vec2(0.5f, 1)));
    // The old field is still read and kept, although the texture drawn is the one from the texture
    // name.
    EXPECT_EQ(glow->GetColorTexture(), "old.png");
    EXPECT_TRUE(image->IsVisible());
}

TEST_F(FurnitureTest, OverlaysShowEditorHelpersOnlyInEditorHierarchies)
{
    // The flag makes this an editor hierarchy. The objects made without naming a hierarchy are the
    // ones for play.
    const std::shared_ptr<CHierarchy> editor = MakeHierarchy(true);
    for (const char* className : {"CTextOverlay", "CTextureOverlay"})
    {
        SCOPED_TRACE(className);
        // Both classes are made by name and handled through their common 2D base, as the helper
        // counts are asked there.
        auto edited = Make<CHierarchyObject2D>(className, "Edited", nullptr, editor);
        auto played = Make<CHierarchyObject2D>(className, "Played");
        ASSERT_TRUE(edited && played);
        EXPECT_EQ(edited->GetHelperCount(CHierarchyObject2D::kFirstHitHelperKind), 1u);
        EXPECT_EQ(edited->GetHelperCount(CHierarchyObject2D::kGizmoHelperKind), 1u);
        EXPECT_EQ(edited->GetHelperCount(CHierarchyObject2D::kBoundsHelperKind), 1u);
        for (int kind : {1, 3, 4})
            EXPECT_EQ(played->GetHelperCount(kind), 0u) << kind;
    }
    // With the setting off no helper is made.
    m_config->SetInt("Helpers.Enabled", 0);
    // Confirms that the changed setting is in force before the next object is made. Otherwise a
    // count of 0 helpers could not be tied to the setting.
    ASSERT_FALSE(m_config->GetCachedFlag(true));
    auto quiet = Make<CHierarchyObject2D>("CTextureOverlay", "Quiet", nullptr, editor);
    ASSERT_NE(quiet, nullptr);
    EXPECT_EQ(quiet->GetHelperCount(CHierarchyObject2D::kBoundsHelperKind), 0u);
    // Switches the helpers on again and checks that the cached value follows in this direction
    // too.
    m_config->SetInt("Helpers.Enabled", 1);
    EXPECT_TRUE(m_config->GetCachedFlag(true));
}

TEST_F(FurnitureTest, OverlaysWithoutARendererHaveNoDrawableAndStillWork)
{
    // The renderer is taken out before the overlays are made, so they never get a drawable. The
    // fixture's own pointer keeps the renderer alive, which allows it to be put back at the end.
    CKelm::GetServiceSlots().renderer.reset();
    auto text = MakeText("IDS_ANY");
    auto texture = Make<CTextureOverlay>("CTextureOverlay", "Picture");
    ASSERT_TRUE(text && texture);
    EXPECT_EQ(text->GetTextDrawable(), nullptr);
    EXPECT_EQ(texture->GetImageDrawable(), nullptr);
    // From here on the calls go through property changes, fading, hiding, updating and the
    // language refresh, each of which has to cope with a drawable that is null.
    SetPropertyValue(*texture, "Texture Name", std::string("sea.png"));
    texture->FadeTest();
    text->Hide();
    m_scene->Update(0.01f);
    CHierarchyObject2D::RefreshLocalizedObjects();
    // The field is stored on the object itself and so keeps its value with nothing to draw it.
    EXPECT_EQ(texture->GetTextureName(), "sea.png");
    CKelm::GetServiceSlots().renderer = m_renderer;
}

TEST_F(FurnitureTest, DestroyedOverlaysDropTheirDrawables)
{
    auto text = MakeText("IDS_ANY");
    auto texture = Make<CTextureOverlay>("CTextureOverlay", "Picture");
    ASSERT_TRUE(text && texture);
    // Weak pointers watch the drawables without owning them. A shared pointer held here would keep
    // them alive and make the expiry checks below fail.
    std::weak_ptr<IGfxText2D> textDrawable = text->GetTextDrawable();
    std::weak_ptr<IGfxImage2D> imageDrawable = texture->GetImageDrawable();
    m_scene->DestroyObject(std::static_pointer_cast<IHierarchyObject>(text));
    m_scene->DestroyObject(std::static_pointer_cast<IHierarchyObject>(texture));
    // The test still holds both overlays, so their drawables must be given up by the destruction
    // in the scene and not by the end of the C++ objects.
    EXPECT_EQ(text->GetTextDrawable(), nullptr);
    EXPECT_EQ(texture->GetImageDrawable(), nullptr);
    // Expiry shows that the overlay was the last owner: nothing else, such as the renderer, still
    // holds the drawable.
    EXPECT_TRUE(textDrawable.expired());
    EXPECT_TRUE(imageDrawable.expired());
    // A language refresh after the destruction finds nothing to do.
    CHierarchyObject2D::RefreshLocalizedObjects();
}

// ---- Dock object

namespace
{
// Adds a scene with a zoom area of its own, running from 171 to 1195 across and from 0 to 768
// down. The expected places in these tests are worked out from those edges and the dock's size of
// 200 x 100.
class DockTest : public FurnitureTest
{
protected:
    void SetUp() override
    {
        FurnitureTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it has
        // to be asked for here before the scene is made on top of it.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_view = Make<CZoomAreaTestScene>("CZoomAreaTestScene", "Wide");
        ASSERT_NE(m_view, nullptr);
        // A wide scene's own area: 1024 x 768 in the middle of 1366.
        m_view->SetDefaultArea(rect(171.0f, 0.0f, 1195.0f, 768.0f));
    }
    // The size is set before the alignments because a changed alignment docks the object at once,
    // and the right, bottom and centre places depend on the size. Without a parent given, the dock
    // goes directly into the zoom area scene.
    std::shared_ptr<CDockObject2D> MakeDock(int horizontal, int vertical,
                                            const std::shared_ptr<IHierarchyObject>& parent = nullptr)
    {
        auto dock = Make<CDockObject2D>("CDockObject2D", "Dock", parent ? parent : m_view);
        if (!dock)
            return nullptr;
        dock->SetWidth(200.0f);
        dock->SetHeight(100.0f);
        SetPropertyValue(*dock, "Horizontal Align", horizontal);
        SetPropertyValue(*dock, "Vertical Align", vertical);
        return dock;
    }
    // Where the dock's upper left corner lies in scene coordinates.
    vec2 ScenePlace(const CDockObject2D& dock) const { return m_view->ScreenToScene(dock.GetGlobalPosition()); }

    // Holds the zoom area and the current view, and converts between scene and screen coordinates
    // for the expected values.
    std::shared_ptr<CZoomAreaTestScene> m_view;
};

// Places go through the view's scaling and back, so they are compared within 0.01 instead of
// exactly. Both axes are always reported, with the given words to tell the checks apart.
void ExpectNear(const vec2& a, const vec2& b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 0.01f) << what;
    EXPECT_NEAR(a.y, b.y, 0.01f) << what;
}
} // namespace

TEST_F(DockTest, EachAlignmentPlacesTheObjectInTheScenesOwnZoomArea)
{
    const struct
    {
        int horizontal, vertical;
        // Right and Bottom subtract the size from the far edges: 1195 - 200 = 995 and 768 - 100 =
        // 668. Center takes the middle less half the size: 171 + 512 - 100 = 583 and 384 - 50 =
        // 334.
        vec2 place; // the upper left corner in scene coordinates
    } cases[] = {
        {1, 3, {995.0f, 668.0f}},  // Right, Bottom
        {0, 1, {171.0f, 0.0f}},    // Left, Top
        {2, 2, {583.0f, 334.0f}},  // Center, Center: the middle less half the size
        {0, 4, {171.0f, 0.0f}},    // Fill docks as Top
        {2, 0, {583.0f, 0.0f}},    // None docks as Top
        {7, -1, {171.0f, 0.0f}},   // unknown values: Left and Top
        {1, 2, {995.0f, 334.0f}},  // Right, Center
    };
    // The view shows part of the area, so scene and screen differ.
    m_view->SetViewPosition(vec2(100.0f, 50.0f));
    // Half the area's width and height, so a scene unit and a screen unit are not the same length.
    // An object that mixed up the two systems would miss its place.
    m_view->SetViewSize(vec2(512.0f, 384.0f));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.horizontal << "/" << c.vertical);
        auto dock = MakeDock(c.horizontal, c.vertical);
        ASSERT_NE(dock, nullptr);
        m_scene->Update(0.01f);
        // The place is checked both ways: the object's position converted to the scene, and the
        // expected scene point converted to the screen.
        ExpectNear(ScenePlace(*dock), c.place, "scene place");
        ExpectNear(dock->GetGlobalPosition(), m_view->SceneToScreen(c.place), "screen place");
        m_scene->DestroyObject(std::static_pointer_cast<IHierarchyObject>(dock));
    }
}

// The dock is fixed to the area and not to the visible part of it. When the corner is out of view,
// the dock is out of view with it.
TEST_F(DockTest, ADockedCornerStaysAtTheZoomAreasCornerWhenTheViewChanges)
{
    auto dock = MakeDock(1, 3);
    ASSERT_NE(dock, nullptr);
    const struct
    {
        vec2 position, size;
    } views[] = {
        {{0.0f, 0.0f}, {1024.0f, 768.0f}},
        {{600.0f, 300.0f}, {512.0f, 384.0f}}, // zoomed in on the lower right
        {{171.0f, 0.0f}, {256.0f, 192.0f}},   // zoomed far in, away from the corner
        {{-200.0f, -100.0f}, {2048.0f, 1536.0f}},
    };
    // The same dock goes through all views in turn, so each step also tests the move from the view
    // before. An update has to run after the view changes, as that is where the dock follows.
    for (const auto& v : views)
    {
        SCOPED_TRACE(testing::Message() << v.position.x << "," << v.position.y);
        m_view->SetViewPosition(v.position);
        m_view->SetViewSize(v.size);
        m_scene->Update(0.01f);
        vec2 corners[4];
        dock->GetGlobalCorners(corners);
        // Corner 3 is the lower right and corner 0 the upper left. Checking both shows that the
        // dock is scaled with the view as well as moved, since its 200 x 100 scene units take up a
        // different screen size in each.
        ExpectNear(corners[3], m_view->SceneToScreen(vec2(1195.0f, 768.0f)), "lower right corner");
        ExpectNear(corners[0], m_view->SceneToScreen(vec2(995.0f, 668.0f)), "upper left corner");
    }
}

// A zoom animated over several frames towards the lower right and one back
// out: in every frame the docked corner is where the area's corner is shown.
TEST_F(DockTest, ADockedCornerFollowsTheZoomAreasCornerThroughAnAnimatedZoom)
{
    auto dock = MakeDock(1, 3);
    ASSERT_NE(dock, nullptr);
    // Starts with exactly the whole area in view, so that the zoom factor is 1 and the zoom back
    // at the end has a known goal.
    m_view->SetViewPosition(vec2(171.0f, 0.0f));
    m_view->SetViewSize(vec2(1024.0f, 768.0f));
    const vec2 corner(1195.0f, 768.0f);
    int frames = 0;
    const auto follow = [&]
    {
        // Forty steps of 1/32 second make 1.25 seconds, enough for either zoom to finish. The
        // corner is compared after every step, because a dock that lagged one frame behind would
        // still be right once the view stands still.
        for (int i = 0; i < 40; ++i)
        {
            m_scene->Update(1.0f / 32.0f);
            ++frames;
            vec2 corners[4];
            dock->GetGlobalCorners(corners);
            ExpectNear(corners[3], m_view->SceneToScreen(corner), "lower right corner");
        }
    };
    m_view->ZoomToPoint(vec2(1000.0f, 600.0f), 0.5f, 2.0f, true);
    // Makes sure that an animation has really begun. If the view had jumped or stayed, the frames
    // below would not test a moving one.
    EXPECT_TRUE(m_view->IsViewAnimating());
    follow();
    EXPECT_FALSE(m_view->IsViewAnimating());
    EXPECT_NEAR(m_view->GetZoomFactor().x, 2.0f, 1e-3f) << "the zoom took place";
    // The way back is followed in the same manner, and the factor must return to 1.
    m_view->ZoomToAnchor(0.25f);
    follow();
    EXPECT_NEAR(m_view->GetZoomFactor().x, 1.0f, 1e-3f);
    ExpectNear(ScenePlace(*dock), vec2(995.0f, 668.0f), "in scene terms it never moved");
}

TEST_F(DockTest, AChangedAlignmentDocksAtOnceAndAMovedParentDocksAgain)
{
    // The dock's position is relative to its parent, so the holder's offset has to be taken out
    // when docking. With the offset left in, the dock would land 40 and 30 units away from the
    // corner.
    auto holder = Make<CHierarchyObject2D>("CHierarchyObject2D", "Holder", m_view);
    ASSERT_NE(holder, nullptr);
    holder->SetPosition(vec2(40.0f, 30.0f));
    auto dock = MakeDock(1, 3, holder);
    ASSERT_NE(dock, nullptr);
    m_scene->Update(0.01f);
    ExpectNear(ScenePlace(*dock), vec2(995.0f, 668.0f), "under a moved parent");
    // Fill docks as Top, with no update in between.
    SetPropertyValue(*dock, "Vertical Align", 4);
    ExpectNear(ScenePlace(*dock), vec2(995.0f, 0.0f), "Fill");
    holder->SetPosition(vec2(-300.0f, 200.0f));
    // Moving the parent carries the dock along, and this update brings it back to its place.
    m_scene->Update(0.01f);
    ExpectNear(ScenePlace(*dock), vec2(995.0f, 0.0f), "the parent moved again");
    // Docking settles: further frames do not move it.
    const vec2 settled = dock->GetPosition();
    m_scene->Update(0.01f);
    EXPECT_EQ(dock->GetPosition(), settled);
}

// With no scene above it there is no zoom area to align to. The alignments are then stored without
// effect and the position set by hand stays.
TEST_F(DockTest, ADockObjectOutsideAnySceneKeepsItsPlace)
{
    auto dock = Make<CDockObject2D>("CDockObject2D", "Loose");
    ASSERT_NE(dock, nullptr);
    dock->SetPosition(vec2(12.0f, 34.0f));
    SetPropertyValue(*dock, "Horizontal Align", 1);
    SetPropertyValue(*dock, "Vertical Align", 3);
    m_scene->Update(0.01f);
    // Asks for docking directly as well, so the update is not the only path shown to leave the
    // position alone.
    dock->Dock();
    EXPECT_EQ(dock->GetPosition(), vec2(12.0f, 34.0f));
    vec2 point;
    // The result tells whether a dock point exists, so it has to be tested before the point is
    // used.
    EXPECT_FALSE(dock->GetDockPoint(point));
}

TEST_F(DockTest, ALoadedDockObjectDocksAndHasABlueHelper)
{
    ASSERT_TRUE(LoadXml(*m_scene, R"xml(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="Scene" CLASSNAME="CHierarchyRoot" GUID="4202:1:1:1:1:1:1:1:1:1:1">
    <OBJECT NAME="Wide" CLASSNAME="CZoomAreaTestScene" GUID="4202:1:1:1:1:1:1:1:1:1:2">
      <OBJECT NAME="Corner" CLASSNAME="CDockObject2D" GUID="4202:1:1:1:1:1:1:1:1:1:3">
        <SCHEMA>
          <PROPERTY NAME="Width">100</PROPERTY>
          <PROPERTY NAME="Height">50</PROPERTY>
          <PROPERTY NAME="Horizontal Align">2</PROPERTY>
          <PROPERTY NAME="Vertical Align">3</PROPERTY>
        </SCHEMA>
      </OBJECT>
    </OBJECT>
  </OBJECT>
</HIERARCHY>)xml"));
    // Centre and Bottom with a size of 100 x 50 give (1024 - 100) / 2 = 462 and 768 - 50 = 718. No
    // update is run here first, so the docking must have happened as part of the load.
    auto corner = std::dynamic_pointer_cast<CDockObject2D>(m_scene->FindObjectByPath("Scene.Wide.Corner"));
    ASSERT_NE(corner, nullptr);
    // The scene's default area here is the base 1024 x 768.
    ExpectNear(corner->GetPosition(), vec2(462.0f, 718.0f), "after loading");
    // The hierarchy is not an editor one. Overlays get no helper in such a hierarchy, while a dock
    // object does.
    EXPECT_EQ(corner->GetHelperCount(CHierarchyObject2D::kBoundsHelperKind), 1u) << "helpers are on";
}

// ---- Tap indicator

namespace
{
// The placeholders let one text serve several tests. The source goes either inside the indicator
// or after it, which decides which of the two is updated first. The child named after the OnPlay
// event is what records that the event was raised.
const char* const kIndicatorScene = R"xml(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="Scene" CLASSNAME="CHierarchyRoot" GUID="4203:1:1:1:1:1:1:1:1:1:1">
    <OBJECT NAME="Tap" CLASSNAME="CTapIndicator" GUID="4203:1:1:1:1:1:1:1:1:1:2">
      <SCHEMA>
        %SOURCE%
      </SCHEMA>
      <OBJECT NAME="OnPlay_Spark" CLASSNAME="CTapNoteAction" GUID="4203:1:1:1:1:1:1:1:1:1:3"/>
      %INSIDE%
    </OBJECT>
    %AFTER%
  </OBJECT>
</HIERARCHY>)xml";

// Fills the template for a source class, where an empty name means no source object and no
// reference to one. Each key is replaced once, at its first place. A key missing from the template
// would make the replacement throw.
std::string IndicatorScene(const std::string& sourceClass, bool inside)
{
    std::string text = kIndicatorScene;
    const auto put = [&](const std::string& key, const std::string& value)
    { text.replace(text.find(key), key.size(), value); };
    // Only a scenario needs a schema: its length is forced to 0.4 seconds, so with updates of 0.25
    // it still runs after the first and has ended at 0.5, after the second.
    const std::string source =
        sourceClass.empty()
            ? std::string()
            : "<OBJECT NAME=\"Source\" CLASSNAME=\"" + sourceClass + "\" GUID=\"4203:1:1:1:1:1:1:1:1:1:4\">" +
                  (sourceClass == "CScenario" ? std::string("<SCHEMA><PROPERTY NAME=\"Force scenario time\">1</PROPERTY>"
                                                            "<PROPERTY NAME=\"Forced scenario time\">0.4</PROPERTY>"
                                                            "</SCHEMA>")
                                              : std::string()) +
                  "</OBJECT>";
    // The reference is the source's GUID and has to match the one written into the source object
    // above. It may point to an object that stands further down in the text.
    put("%SOURCE%", sourceClass.empty()
                        ? std::string()
                        : "<PROPERTY NAME=\"End event source\">4203:1:1:1:1:1:1:1:1:1:4</PROPERTY>");
    put("%INSIDE%", inside ? source : std::string());
    put("%AFTER%", inside ? std::string() : source);
    return text;
}
} // namespace

TEST_F(FurnitureTest, ATapIndicatorWithoutAnEndGoesInItsFirstUpdate)
{
    // Two ways of having nothing to wait for: no source named, and a source that exists but has no
    // end to report.
    for (const char* source : {"", "CGroup"})
    {
        SCOPED_TRACE(source);
        ASSERT_TRUE(LoadXml(*m_scene, IndicatorScene(source, false)));
        auto tap = std::dynamic_pointer_cast<CTapIndicator>(m_scene->FindObjectByPath("Scene.Tap"));
        ASSERT_NE(tap, nullptr);
        // Finished is a state that is already true after loading. The removal itself happens in
        // the update, which is why both are checked in this order.
        EXPECT_TRUE(tap->IsFinished()) << "nothing to wait for";
        m_scene->Update(0.25f);
        EXPECT_EQ(m_scene->FindObjectByPath("Scene.Tap"), nullptr);
        // The local pointer keeps the object alive after it has left the scene, so its state can
        // still tell whether it was destroyed.
        EXPECT_FALSE(tap->IsInitialized()) << "destroyed, not only taken out";
    }
}

TEST_F(FurnitureTest, ATapIndicatorStaysUntilItsSourceEnds)
{
    const struct
    {
        const char* source;
        bool inside;     // the source below the indicator (updated before it) or after it
        // A child is updated before its parent, so an indicator with the source inside learns of
        // the end in time for its own turn in the same update. With the source after it, its turn
        // has already passed and it goes one update later.
        int framesLeft;  // updates after the end until the indicator is gone
    } cases[] = {
        {"CScenario", false, 1},
        {"CScenario", true, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.source << (c.inside ? " inside" : " after"));
        // The list of fired actions is shared by all tests and passes, so it is emptied before
        // this one counts on its contents.
        CTapNoteAction::Fired().clear();
        ASSERT_TRUE(LoadXml(*m_scene, IndicatorScene(c.source, c.inside)));
        auto tap = std::dynamic_pointer_cast<CTapIndicator>(m_scene->FindObjectByPath("Scene.Tap"));
        const std::string sourcePath = c.inside ? "Scene.Tap.Source" : "Scene.Source";
        auto scenario = std::dynamic_pointer_cast<CScenario>(m_scene->FindObjectByPath(sourcePath));
        ASSERT_TRUE(tap && scenario);
        EXPECT_FALSE(tap->IsFinished());
        tap->Play();
        EXPECT_THAT(CTapNoteAction::Fired(), ElementsAre("OnPlay_Spark"));
        // Play on the indicator only raises its own event. The source has to be started
        // separately, and the indicator waits for that one's end.
        scenario->Play();
        m_scene->Update(0.25f);
        EXPECT_NE(m_scene->FindObjectByPath("Scene.Tap"), nullptr) << "the scenario runs";
        m_scene->Update(0.25f); // the scenario ends
        // Finished is true in both cases after this update, even where the indicator is still in
        // the scene.
        EXPECT_TRUE(tap->IsFinished());
        if (c.framesLeft == 1)
        {
            EXPECT_NE(m_scene->FindObjectByPath("Scene.Tap"), nullptr);
            m_scene->Update(0.25f);
        }
        EXPECT_EQ(m_scene->FindObjectByPath("Scene.Tap"), nullptr);
    }
}

TEST_F(FurnitureTest, ATapIndicatorFollowsOnStopWhenItsSourceHasNoEnd)
{
    // A timer has "OnStop" but no "OnEnd".
    ASSERT_TRUE(LoadXml(*m_scene, IndicatorScene("CTimer", false)));
    auto tap = std::dynamic_pointer_cast<CTapIndicator>(m_scene->FindObjectByPath("Scene.Tap"));
    auto timer = std::dynamic_pointer_cast<CTimer>(m_scene->FindObjectByPath("Scene.Source"));
    ASSERT_TRUE(tap && timer);
    m_scene->Update(0.25f);
    // A frame with the timer not stopped must leave the indicator waiting, unlike a source with no
    // event to follow.
    EXPECT_FALSE(tap->IsFinished());
    timer->StopTimer();
    // The state changes within the stop call, with no update in between. The object still leaves
    // the scene only in the next update.
    EXPECT_TRUE(tap->IsFinished());
    m_scene->Update(0.25f);
    EXPECT_EQ(m_scene->FindObjectByPath("Scene.Tap"), nullptr);
}

TEST_F(FurnitureTest, InAnEditorHierarchyATapIndicatorNeverFinishes)
{
    const std::shared_ptr<CHierarchy> editor = MakeHierarchy(true);
    // Without a source the indicator would be gone after one update in play, so this is the
    // stricter of the two cases. Edited content must not remove itself while it is being worked
    // on.
    for (const char* source : {"", "CScenario"})
    {
        SCOPED_TRACE(source);
        ASSERT_TRUE(LoadXml(*editor, IndicatorScene(source, false)));
        auto tap = std::dynamic_pointer_cast<CTapIndicator>(editor->FindObjectByPath("Scene.Tap"));
        ASSERT_NE(tap, nullptr);
        EXPECT_FALSE(tap->IsFinished());
        EXPECT_EQ(tap->GetHelperCount(CHierarchyObject2D::kBoundsHelperKind), 1u);
        // Four updates are more than any of the play cases above need to remove the indicator.
        for (int i = 0; i < 4; ++i)
            editor->Update(0.25f);
        EXPECT_NE(editor->FindObjectByPath("Scene.Tap"), nullptr);
    }
}

// ---- Group and link

TEST_F(FurnitureTest, GroupsAndLinksKeepTheirChildrenAndFieldsThroughSaving)
{
    // Builds a small tree: a group holding a link and an inner group, with a further object below
    // the link. It covers nested groups, the order of siblings and the fact that a link can have
    // children of its own.
    auto group = Make<CGroup>("CGroup", "Props");
    ASSERT_NE(group, nullptr);
    auto link = Make<CLink>("CLink", "Lamp", group);
    Make<CGroup>("CGroup", "Inner", group);
    ASSERT_NE(link, nullptr);
    Make<CHierarchyObject>("CHierarchyObject", "Shade", link);
    SetPropertyValue(*link, "Shared", true);
    // The target names no object and contains a space. It has to survive as plain text, without
    // being resolved or trimmed.
    SetPropertyValue(*link, "Target", std::string("Nowhere.Lamp 2"));

    // Paths start with the root's name, which the fixture chose, so it is read from the scene and
    // not written out.
    const std::string root = m_scene->GetRoot()->GetName();
    // One check serves both file formats, so they are held to the same result. A failed assertion
    // leaves only this lambda, and the form in the trace tells which copy was at fault.
    const auto check = [&root](CHierarchy& copy, const char* form)
    {
        SCOPED_TRACE(form);
        auto props = std::dynamic_pointer_cast<CGroup>(copy.FindObjectByPath(root + ".Props"));
        ASSERT_NE(props, nullptr);
        // The count comes before the children are fetched by index, so that the lines below cannot
        // reach past the end.
        ASSERT_EQ(props->GetChildCount(), 2);
        EXPECT_EQ(props->GetChildObject(0)->GetName(), "Lamp");
        EXPECT_EQ(props->GetChildObject(1)->GetName(), "Inner");
        auto lamp = std::dynamic_pointer_cast<CLink>(copy.FindObjectByPath(root + ".Props.Lamp"));
        ASSERT_NE(lamp, nullptr);
        EXPECT_TRUE(lamp->IsShared());
        EXPECT_EQ(lamp->GetTarget(), "Nowhere.Lamp 2");
        EXPECT_NE(copy.FindObjectByPath(root + ".Props.Lamp.Shade"), nullptr);
    };

    std::vector<uint8_t> xml;
    // Both forms are written from the same scene before anything is loaded, so a difference
    // between the copies can only come from saving or loading.
    ASSERT_TRUE(m_scene->SaveToStream(std::make_shared<CMemoryStreamWriter>(xml)));
    std::vector<uint8_t> binary;
    ASSERT_TRUE(m_scene->SaveBinary(std::make_shared<CMemoryStreamWriter>(binary)));
    {
        // The capture is set up before the load so that it sees the load's messages. Each form has
        // its own, which keeps the errors of one from being counted for the other.
        LogCapture log;
        // The copy goes into a new hierarchy, so whatever the check finds there must have come
        // from the stream.
        const std::shared_ptr<CHierarchy> copy = MakeHierarchy();
        ASSERT_TRUE(copy->LoadFromXml(std::make_shared<CMemoryStreamReader>(&xml, "saved"), true));
        check(*copy, "XML");
        EXPECT_EQ(log.Count("E:"), 0u) << "a target that names nothing loads without error";
    }
    {
        LogCapture log;
        const std::shared_ptr<CHierarchy> copy = MakeHierarchy();
        ASSERT_TRUE(copy->LoadBinary(std::make_shared<CMemoryStreamReader>(&binary, "saved"), true));
        check(*copy, "binary");
        EXPECT_EQ(log.Count("E:"), 0u);
    }
}
