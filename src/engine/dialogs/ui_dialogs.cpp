// The alert as a system-style box on a canvas above everything: a dimmed
// backdrop that swallows taps, a rounded white card with the title, the
// message and one button.
#include <string>

#include "platform/dialogs.h"
#include "platform/log.h"
#include "platform/trace.h"
#include "platform/ui.h"

namespace pc {

namespace {

constexpr int kAlertSortOrder = 1000;
constexpr Color kBackdrop{0, 0, 0, 0.45f};
constexpr Color kCard{0.97f, 0.97f, 0.98f, 0.98f};
constexpr Color kInk{0.08f, 0.08f, 0.1f, 1};
constexpr Color kButtonBlue = Color::Hex(0x0A84FF);
constexpr Color kRule{0.75f, 0.75f, 0.78f, 1};

// Keeps one alert at a time. The widgets are built for the first alert and then reused: showing
// and hiding only switches the canvas object on and off. Every use goes through a Ref, so if the
// canvas object is gone the alert counts as not showing and the next ShowAlert builds a new set.
class UiDialogs final : public Dialogs {
 public:
  explicit UiDialogs(World& world) : world_(world) {}
  ~UiDialogs() override = default;

  // There is no queue: an alert shown while another is up takes its place, and the replaced one's
  // callbacks are not run.
  void ShowAlert(Alert alert) override {
    // Must come first, since the Refs read below are filled in by Build.
    Build();
    current_ = std::move(alert);
    showing_ = true;
    title_.Get()->SetText(current_.title);
    message_.Get()->SetText(current_.message);
    buttonLabel_.Get()->SetText(current_.button.empty() ? std::string("OK") : current_.button);
    root_.Get()->SetActive(true);
    Log("alert: " + current_.title + ": " + current_.message);
    TraceEvent("alert", [&] { return pc::TraceFields{{"title", current_.title}, {"message", current_.message}}; });
  }

  bool IsShowing() const override { return showing_ && root_.Get(); }
  std::string Title() const override { return IsShowing() ? current_.title : std::string{}; }
  std::string Message() const override { return IsShowing() ? current_.message : std::string{}; }

  void RequestStoreReview() override {
    Log("store review: requested (this platform has no store prompt)");
    TraceEvent("review");
  }

  // Takes the button's text, "OK" or "dismiss"; anything else returns false and leaves the alert
  // up. With a button "Retry", both "Retry" and "OK" run onOk, "dismiss" runs onDismiss, and
  // "Cancel" is refused.
  bool Answer(std::string_view answer) override {
    if (!IsShowing()) return false;
    const std::string button = current_.button.empty() ? std::string("OK") : current_.button;
    const bool ok = answer == button || answer == "OK";
    if (!ok && answer != "dismiss") return false;
    // The alert is moved out and the state cleared before a callback runs, so a callback may call
    // ShowAlert itself without its new alert being hidden or wiped here.
    Alert done = std::move(current_);
    current_ = {};
    showing_ = false;
    if (SceneObject* root = root_.Get()) root->SetActive(false);
    if (ok && done.onOk) done.onOk();
    if (!ok && done.onDismiss) done.onDismiss();
    return true;
  }

 private:
  World& world_;
  Ref<SceneObject> root_;
  Ref<Text> title_, message_, buttonLabel_;
  Alert current_;
  bool showing_ = false;

  // Does nothing while the canvas exists. The texts start empty because ShowAlert fills them each
  // time.
  void Build() {
    if (root_.Get()) return;
    Canvas& canvas = CreateCanvas(world_, "AlertCanvas", {.sortOrder = kAlertSortOrder});
    Transform* top = &canvas.transform();
    auto& backdrop = CreateUiObject(world_, "AlertBackdrop", top);
    backdrop.Stretch();
    backdrop.gameObject().AddComponent<Image>(Image::Def{.color = kBackdrop});

    auto& card = CreateUiObject(world_, "Alert", &backdrop.transform(), {.sizeDelta = {820, 470}});
    card.gameObject().AddComponent<Image>(Image::Def{.color = kCard, .cornerRadius = 44});

    auto& title = CreateUiObject(world_, "AlertTitle", &card.transform(),
                                 {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1},
                                  .anchoredPosition = {0, -40}, .sizeDelta = {-80, 80}});
    title_ = title.gameObject().AddComponent<Text>(Text::Def{.text = "", .fontSize = 60, .color = kInk}).RefAs<Text>();

    // Anchored to the whole card, so sizeDelta is what is taken off its size: 820 - 90 = 730 wide
    // and 470 - 250 = 220 high.
    auto& message = CreateUiObject(world_, "AlertMessage", &card.transform(),
                                   {.anchorMin = {0, 0}, .anchorMax = {1, 1},
                                    .anchoredPosition = {0, 30}, .sizeDelta = {-90, -250}});
    message_ = message.gameObject()
                   .AddComponent<Text>(Text::Def{.text = "", .fontSize = 44, .color = kInk, .bold = false})
                   .RefAs<Text>();

    // Sits 130 above the card's bottom edge, which is the height of the button strip below; change
    // the two together.
    auto& rule = CreateUiObject(world_, "AlertRule", &card.transform(),
                                {.anchorMin = {0, 0}, .anchorMax = {1, 0}, .pivot = {0.5f, 0},
                                 .anchoredPosition = {0, 130}, .sizeDelta = {0, 3}});
    rule.gameObject().AddComponent<Image>(Image::Def{.color = kRule, .raycastTarget = false});

    // The whole strip under the rule is the button: a big, easy target.
    auto& button = CreateUiObject(world_, "AlertOK", &card.transform(),
                                  {.anchorMin = {0, 0}, .anchorMax = {1, 0}, .pivot = {0.5f, 0},
                                   .sizeDelta = {0, 130}});
    // Almost transparent, so the card shows through while the strip still has an image to receive
    // taps.
    button.gameObject().AddComponent<Image>(Image::Def{.color = {1, 1, 1, 0.01f}, .cornerRadius = 44});
    auto& label = CreateUiObject(world_, "Label", &button.transform());
    label.Stretch();
    buttonLabel_ = label.gameObject().AddComponent<Text>(Text::Def{.text = "", .fontSize = 56, .color = kButtonBlue}).RefAs<Text>();
    auto& click = button.gameObject().AddComponent<Button>();
    click.SetIsDefault(true);  // Enter and Space answer the alert
    // The label is read at click time, so this one listener serves every later alert.
    click.onClick.AddListener([this] { Answer(current_.button.empty() ? "OK" : current_.button); });

    // Starts hidden; ShowAlert switches it on once the texts are set.
    root_ = canvas.gameObject().GetRef();
    canvas.gameObject().SetActive(false);
  }
};

}  // namespace

std::unique_ptr<Dialogs> CreateUiDialogs(World& world) { return std::make_unique<UiDialogs>(world); }

}  // namespace pc
