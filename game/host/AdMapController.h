#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"

namespace wr {
class GameObject;
class Text;
struct Sprite;
}  // namespace wr

namespace game {

enum class TimedReward : int32_t { None = 0, Parts = 1, Supplies = 2 };

struct TimedGrant {
  TimedReward type = TimedReward::None;
  int32_t nextIndex = 0;  // the next item to place
  int32_t count = 0;      // items to place
};

// Where rewarded items land: the play scene's spawn manager. Tests put a
// recording stand-in here.
class RewardPlacer {
 public:
  virtual ~RewardPlacer() = default;
  virtual bool Available() const = 0;
  virtual void SpawnForReward(int rewardIndex, int rewardCount) = 0;
  // False when the item cannot be placed now; the grant retries later.
  virtual bool SpawnTimedReward(bool carPart, int rewardIndex, int rewardCount) = 0;
};

// Turns rewarded videos into items and second chances: the two timed HUD
// buttons (a car part, food and water) offered for three minutes and away
// for two, the random drop of four items, and the revive on the game-over
// panel. Times are unscaled seconds, so offers keep running through pause
// and game over. Nothing is saved: each play scene starts the offers afresh.
class AdMapController : public wr::Component {
  WR_COMPONENT(AdMapController)
 public:
  static constexpr float RewardRoundSeconds = 180;
  static constexpr float RewardCooldownSeconds = 120;
  static constexpr float PendingSeconds = 90;
  static constexpr float GrantRetrySeconds = 1;

  static inline wr::Handle<AdMapController> instance;
  // Whether the first-run tutorial is complete; unset, the tutorial store
  // answers. Tests put their own answer here.
  static inline std::function<bool()> TutorialCompleteGate;

  wr::Handle<wr::GameObject> dropAdButton;
  std::shared_ptr<wr::Sprite> confirmationPanelSprite;
  std::shared_ptr<wr::Sprite> confirmationButtonSprite;
  std::shared_ptr<wr::Sprite> confirmationFrameSprite;
  wr::Handle<wr::GameObject> rewardConfirmation;
  wr::Handle<wr::Text> rewardDescription;
  wr::Handle<wr::GameObject> partsButton;
  wr::Handle<wr::GameObject> suppliesButton;
  wr::Handle<wr::Text> partsTimer;
  wr::Handle<wr::Text> suppliesTimer;
  TimedReward selectedReward = TimedReward::None;
  bool rewardsStarted = false;
  bool partsAvailable = false;
  bool suppliesAvailable = false;
  float partsEndsAt = 0;
  float suppliesEndsAt = 0;
  bool partsPending = false;
  bool suppliesPending = false;
  float partsPendingExpiresAt = 0;
  float suppliesPendingExpiresAt = 0;
  int32_t partsRequestToken = 0;
  int32_t suppliesRequestToken = 0;
  std::set<int32_t> partsGrantedTokens;
  std::set<int32_t> suppliesGrantedTokens;
  std::deque<TimedGrant> pendingGrants;
  float nextGrantAttempt = 0;
  bool lastDriving = false;
  // A scene setting: show the random-drop button (it is hidden otherwise
  // and only lends its look to the timed buttons).
  bool showDropButton = false;
  // Null: the play scene's spawn manager.
  std::shared_ptr<RewardPlacer> placer;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void ShowRewardForRespawnAfterDeath();
  void ShowRewardForRandomSpawnItemButton();
  void ShowTimedReward(TimedReward type);
  void ConfirmRandomReward();
  void CancelReward();
  void GrantTimedReward(TimedReward type, int32_t token);
  void GrantRandomReward();
  void ProcessPendingGrants();
  void RefreshTimedButtons();

  bool IsDriving() const;
  bool TutorialComplete() const;
  // "mm:ss" of the time left until endsAt, rounded up.
  static std::string FormatCountdown(float secondsLeft);

  static void DescribeFields(wr::FieldList<AdMapController>& f);

 private:
  struct Kind {
    bool* available;
    float* endsAt;
    bool* pending;
    float* pendingExpiresAt;
    int32_t* requestToken;
    std::set<int32_t>* grantedTokens;
    wr::Handle<wr::GameObject>* button;
    wr::Handle<wr::Text>* timer;
  };
  Kind KindOf(TimedReward type);
  bool BuildConfirmation();
  void BuildTimedButtons();
  wr::GameObject* BuildTimedButton(wr::GameObject& canvas, const char* name, float x, const char* caption,
                                   const std::shared_ptr<wr::Sprite>& icon, TimedReward type);
  bool AdvanceCycle(Kind k, float now);
  void UpdateCountdown(Kind k, float now);
  bool CanOfferTimed(TimedReward type);
  void HideConfirmation();
  void ShowConfirmation(const std::string& description);
  RewardPlacer* Placer();
  static float Now();

  std::shared_ptr<RewardPlacer> defaultPlacer_;
  uint64_t enteredId_ = 0, leftId_ = 0;
  bool subscribed_ = false;
};

}  // namespace game
