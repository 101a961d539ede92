#include "game/services/store_overlay.h"

#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "game/services/desktop_store.h"
#include "game/services/service_backends.h"

namespace ui = engine::ui;

namespace
{
engine::Button& SheetButton(engine::Transform& parent, const char* name, const char* label, engine::Color color,
                            float x)
{
    auto& b = ui::CreateButton(parent, name, label);
    ui::Layout(b).Place({0.5f, 0.f}, {380, 150}, {x, 70});
    if (auto* img = b.gameObject().GetComponent<engine::Image>()) {
        img->color = color;
        img->cornerRadius = 75;
    }
    if (auto* t = b.transform().Find("Text")) {
        if (auto* text = t->Object().GetComponent<engine::Text>()) {
            text->color = engine::Color::White();
            text->fontSize = 60;
        }
    }
    return b;
}
} // namespace

DesktopStore* StoreOverlay::Store() { return dynamic_cast<DesktopStore*>(&ServiceBackends::Store()); }

void StoreOverlay::Awake()
{
    // Over every screen and advert; modal while it asks.
    engine::Canvas& canvas = ui::CreateCanvas(world(), "StoreCanvas", 1100);
    canvas.screenMatchMode = engine::ScreenMatchMode::Expand; // all of it on every screen shape
    canvas.transform().SetParent(&transform(), false);
    canvas.modal = true;
    sheet = &canvas.gameObject(); // shown, and so modal, only while the store asks
    auto& panel = ui::CreatePanel(canvas.transform(), "Dim");
    auto& dim = panel.gameObject().AddComponent<engine::Image>();
    dim.color = engine::Color(0, 0, 0, 0.55f);

    auto& card = ui::CreateImage(panel.transform(), "Card", engine::Color::White());
    card.cornerRadius = 56;
    card.raycastTarget = true;
    ui::Layout(card).Place({0.5f, 0.f}, {1000, 760}, {0, 320});
    auto& heading = ui::CreateText(card.transform(), "Store", "STORE", 44);
    heading.color = engine::Color(0.13f, 0.19f, 0.29f, 0.6f);
    ui::Layout(heading).Place({0.5f, 1.f}, {900, 80}, {0, -40});
    auto& t = ui::CreateText(card.transform(), "Title", "", 64);
    t.color = engine::Color(0.13f, 0.19f, 0.29f, 1);
    ui::Layout(t).Place({0.5f, 1.f}, {920, 110}, {0, -120});
    title = &t;
    auto& p = ui::CreateText(card.transform(), "Price", "", 96);
    p.color = engine::Color(0.14f, 0.64f, 0.19f, 1);
    ui::Layout(p).Place({0.5f, 1.f}, {900, 130}, {0, -240});
    price = &p;
    auto& note = ui::CreateText(card.transform(), "Note", "Desktop store: no money is taken", 36);
    note.color = engine::Color(0.13f, 0.19f, 0.29f, 0.6f);
    ui::Layout(note).Place({0.5f, 1.f}, {900, 60}, {0, -390});

    cancelButton = &SheetButton(card.transform(), "Cancel", "CANCEL", engine::Color(0.56f, 0.64f, 0.68f, 1), -215);
    buyButton = &SheetButton(card.transform(), "Buy", "BUY", engine::Color(0.14f, 0.64f, 0.19f, 1), 215);
    buyButton->onClick.AddListener([] {
        if (DesktopStore* s = Store()) s->Answer(true);
    });
    cancelButton->onClick.AddListener([] {
        if (DesktopStore* s = Store()) s->Answer(false);
    });
    sheet->SetActive(false);
}

void StoreOverlay::Update()
{
    ServiceBackends::Store().Pump();
    const DesktopStore* store = Store();
    const bool asking = store && store->Pending().has_value();
    if (sheet) sheet->SetActive(asking);
    if (!asking) return;
    if (auto* t = title.Get()) t->text = store->Pending()->product.title;
    if (auto* p = price.Get()) p->text = store->Pending()->product.price;
}
