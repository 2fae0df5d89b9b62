#pragma once
#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace wr {
class Camera;
class GameObject;
}  // namespace wr

namespace game {

// What the rest of the game may see of, and ask of, the player's hands. The
// grab controller is the one implementation; the player modes switch its
// view camera, the HUD presenter mirrors its state on the buttons, and
// nobody outside the interaction code needs to know how holding works.
class PlayerHand : public wr::Component {
  WR_COMPONENT(PlayerHand)
 public:
  // A hold began (true) or ended (false).
  static inline wr::Event<bool> OnHold;
  // Whether the aim offers take or interact; raised every frame the aim is
  // evaluated, and with false every frame something is held.
  static inline wr::Event<bool> OnInteractableUpdated;

  // Takes the camera and the hand body; called once by the start-up order.
  virtual void Init() = 0;
  // The camera the aim ray is cast from (the first-person camera on foot,
  // the chase camera in a car); none switches the aim off.
  virtual void SetCamera(wr::Camera* camera) = 0;
  // Picks up what is aimed at (true) or lets go of what is held (false).
  virtual void SetGrab(bool value) = 0;

  virtual bool Holding() const = 0;
  // Holding something edible that the eat button may consume.
  virtual bool HoldingEdible() const = 0;
  // The aim offers the take button / the interact button.
  virtual bool Takeable() const = 0;
  virtual bool Interactable() const = 0;
  // The car door under the aim (a door of an active car's shell), or none.
  virtual wr::GameObject* AimedVehicleDoor() const = 0;
};

}  // namespace game
