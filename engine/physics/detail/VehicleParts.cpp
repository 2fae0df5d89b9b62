#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/detail/WorldParts.h"

namespace wr::physics_detail {

namespace {

bool IsPlayer(const GameObject* o) {
  for (; o; o = o->Parent())
    if (o->CompareTag("Player")) return true;
  return false;
}

// Wheel rays see the world but not the car itself, triggers or the player.
class WheelRaycaster : public btVehicleRaycaster {
 public:
  WheelRaycaster(btDiscreteDynamicsWorld& world, Rigidbody& chassis, btRigidBody& chassisBody, btRigidBody& fixed)
      : world_(world), chassis_(chassis), chassisBody_(chassisBody), fixed_(fixed) {}

  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    struct Callback : btCollisionWorld::ClosestRayResultCallback {
      using ClosestRayResultCallback::ClosestRayResultCallback;
      Rigidbody* chassis = nullptr;
      btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        if (BodyOf(r.m_collisionObject) == chassis) return m_closestHitFraction;
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = ResolveCollider(r.m_collisionObject, child);
        if (!c || c->IsTrigger() || IsPlayer(c->Owner())) return m_closestHitFraction;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
      }
    } cb(from, to);
    cb.chassis = &chassis_;
    RayTestWorld(world_, from, to, cb);
    if (!cb.hasHit()) return nullptr;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    // The vehicle treats the ground object as a rigid body; static colliders are plain objects.
    btRigidBody* body = const_cast<btRigidBody*>(btRigidBody::upcast(cb.m_collisionObject));
    // A wheel of a moving car rolling onto a loose item touches it: the item
    // wakes and gets pushed, as it would by the body, instead of carrying
    // the car like a rock while it sleeps.
    if (body && !body->isStaticOrKinematicObject() && chassisBody_.isActive()) body->activate();
    return body ? static_cast<void*>(body) : static_cast<void*>(&fixed_);
  }

 private:
  btDiscreteDynamicsWorld& world_;
  Rigidbody& chassis_;
  btRigidBody& chassisBody_;
  btRigidBody& fixed_;
};

}  // namespace

void WorldParts::DestroyVehicle(PhysicsWorld& w, BodyRecord& rec) {
  if (rec.vehicle) {
    w.GetImpl().world.removeVehicle(rec.vehicle.get());
    auto& list = w.GetImpl().vehicles;
    list.erase(std::remove(list.begin(), list.end(), &rec), list.end());
  }
  rec.vehicle.reset();
  rec.raycaster.reset();
  for (WheelCollider* wheel : rec.wheels) {
    wheel->wheelIndex_ = -1;
    wheel->grounded_ = false;
  }
  rec.wheels.clear();
  rec.wheelReads.clear();
}

void WorldParts::BuildVehicle(PhysicsWorld& w, BodyRecord& rec) {
  PhysicsWorld::Impl& m = w.GetImpl();
  DestroyVehicle(w, rec);
  rec.wheelsDirty = false;
  for (WheelCollider* wheel : m.wheels)
    if (wheel->body_ == rec.owner) rec.wheels.push_back(wheel);
  btRigidBody& rb = *rec.rb;
  if (rec.wheels.empty()) {
    if (!rec.owner->isKinematic_) rb.forceActivationState(ACTIVE_TAG);
    return;
  }
  rec.raycaster = std::make_unique<WheelRaycaster>(m.world, *rec.owner, *rec.rb, m.fixedBody);
  btRaycastVehicle::btVehicleTuning tuning;
  rec.vehicle = std::make_unique<btRaycastVehicle>(tuning, &rb, rec.raycaster.get());
  rec.vehicle->setCoordinateSystem(0, 1, 2);
  const Transform& bt = rec.owner->transform();
  btTransform inv = rec.PhysicsFromScene(MakeTransform(bt.Position(), bt.Rotation())).inverse();
  for (size_t i = 0; i < rec.wheels.size(); ++i) {
    WheelCollider& wheel = *rec.wheels[i];
    btVector3 mount = inv * ToBt(wheel.Owner()->transform().Position());
    // Axle -X with down -Y makes +Z the rolling direction.
    rec.vehicle->addWheel(mount, btVector3(0, -1, 0), btVector3(-1, 0, 0), wheel.suspensionDistance,
                          wheel.EffectiveRadius(), tuning, mount.z() > 0);
    wheel.wheelIndex_ = static_cast<int>(i);
  }
  // A parked car sleeps like any other body; ApplyWheels wakes it when it is driven.
  rb.forceActivationState(ACTIVE_TAG);
  rb.activate(true);
  m.world.addVehicle(rec.vehicle.get());
  m.vehicles.push_back(&rec);
}

void WorldParts::ApplyWheels(PhysicsWorld& w, float dt) {
  for (BodyRecord* rec : w.GetImpl().vehicles) {
    float mass = std::max(rec->owner->mass_, 1e-3f);
    // Engine force, or any wheel setting that changed (a wheel fitted, the
    // brakes let off, the steering turned), sets a sleeping car going.
    bool wake = false;
    auto set = [&wake](btScalar& field, float value) {
      wake = wake || field != value;
      field = value;
    };
    for (WheelCollider* wheel : rec->wheels) {
      btWheelInfo& info = rec->vehicle->getWheelInfo(wheel->wheelIndex_);
      float radius = wheel->EffectiveRadius();
      float travel = std::max(wheel->suspensionDistance, 0.0f);
      set(info.m_wheelsRadius, radius);
      set(info.m_suspensionRestLength1, travel);
      set(info.m_maxSuspensionTravelCm, travel * 100.0f);
      // Bullet's suspension constants are per unit of chassis mass.
      set(info.m_suspensionStiffness, wheel->spring / mass);
      set(info.m_wheelsDampingCompression, wheel->damper / mass);
      set(info.m_wheelsDampingRelaxation, wheel->damper / mass);
      // Caps the push of a fully compressed spring, so a bigger wheel lifts the car instead of launching it.
      set(info.m_maxSuspensionForce, std::max(2.0f * wheel->spring * travel, mass * 9.81f));
      set(info.m_frictionSlip, std::max(wheel->friction, 0.0f));
      set(info.m_brake, std::max(wheel->brakeTorque, 0.0f) / radius * dt);
      set(info.m_steering, wheel->steerAngle * kDeg2Rad);
      info.m_engineForce = wheel->motorTorque / radius;
      wake = wake || wheel->motorTorque != 0;
    }
    if (wake) rec->rb->activate();
  }
}

void WorldParts::ReadWheels(PhysicsWorld& w, float dt) {
  for (BodyRecord* rec : w.GetImpl().vehicles) {
    btRaycastVehicle& v = *rec->vehicle;
    // Asleep where it was at the last read: a wheel Bullet left as it was
    // (a parked car's) shows what it showed.
    const btTransform& chassisPose = rec->rb->getWorldTransform();
    const bool still = !rec->rb->isActive() && chassisPose == rec->readChassis && rec->com == rec->readCom &&
                       rec->wheelReads.size() == rec->wheels.size();
    rec->readChassis = chassisPose;
    rec->readCom = rec->com;
    rec->wheelReads.resize(rec->wheels.size());
    std::optional<btQuaternion> chassis;
    for (size_t k = 0; k < rec->wheels.size(); ++k) {
      WheelCollider* wheel = rec->wheels[k];
      const btWheelInfo& info = v.getWheelInfo(wheel->wheelIndex_);
      const BodyRecord::WheelRead read{info.m_raycastInfo.m_isInContact, info.m_raycastInfo.m_contactPointWS,
                                       info.m_raycastInfo.m_contactNormalWS, info.m_raycastInfo.m_suspensionLength,
                                       info.m_rotation, info.m_deltaRotation, info.m_steering, wheel->steerAngle, dt};
      if (still && wheel->poseValid_ && read == rec->wheelReads[k]) continue;
      rec->wheelReads[k] = read;
      if (!chassis) chassis = rec->SceneFromPhysics(chassisPose).getRotation();
      wheel->grounded_ = info.m_raycastInfo.m_isInContact;
      wheel->contactPoint_ = ToWr(info.m_raycastInfo.m_contactPointWS);
      wheel->contactNormal_ = ToWr(info.m_raycastInfo.m_contactNormalWS);
      v.updateWheelTransform(wheel->wheelIndex_, false);
      wheel->posePosition_ = ToWr(v.getWheelTransformWS(wheel->wheelIndex_).getOrigin());
      Quat steer = AngleAxis(wheel->steerAngle, Vec3(0, 1, 0));
      Quat spin = glm::angleAxis(info.m_rotation, Vec3(1, 0, 0));
      wheel->poseRotation_ = ToWr(*chassis) * steer * spin;
      wheel->poseValid_ = true;
      wheel->rpm_ = dt > 0 ? info.m_deltaRotation / dt / (2.0f * kPi) * 60.0f : 0.0f;
    }
  }
}

}  // namespace wr::physics_detail
