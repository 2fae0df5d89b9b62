/*
 * Builds UI objects in layers: an image or a text is a rectangle plus its graphic, and a button is
 * an image with a text child. Each function returns the component it is named for, and the object
 * behind it is reached through gameObject().
 */
#include "engine/ui/UiBuild.h"

#include "engine/scene/Scene.h"

namespace wr::ui_build {

Canvas* CreateCanvas(Scene& scene, const std::string& name, int sortingOrder) {
  GameObject* o = scene.CreateObject(name);
  o->AddComponent<RectTransform>();
  Canvas* c = o->AddComponent<Canvas>();
  // Compared only between canvases of the same kind: one with a world camera sorts before one
  // without, whatever their numbers.
  c->SetSortingOrder(sortingOrder);
  return c;
}

RectTransform* CreateRect(GameObject& parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                          Vec2 anchoredPosition, Vec2 sizeDelta) {
  GameObject* o = parent.CreateChild(name);
  RectTransform* rt = o->AddComponent<RectTransform>();
  rt->Set(anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta);
  return rt;
}

Image* CreateImage(GameObject& parent, const std::string& name, const Color& color, Vec2 size) {
  RectTransform* rt = CreateRect(parent, name, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), size);
  Image* img = rt->gameObject().AddComponent<Image>();
  img->SetColor(color);
  return img;
}

Text* CreateText(GameObject& parent, const std::string& name, const std::string& text, int fontSize, Vec2 size) {
  RectTransform* rt = CreateRect(parent, name, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), size);
  Text* t = rt->gameObject().AddComponent<Text>();
  t->SetText(text);
  // The default of 32 changes nothing here; any other size marks the label dirty.
  t->SetFontSize(fontSize);
  return t;
}

Button* CreateButton(GameObject& parent, const std::string& name, const std::string& caption, Vec2 size) {
  Image* bg = CreateImage(parent, name, Color::White(), size);
  Button* b = bg->gameObject().AddComponent<Button>();
  b->SetTargetGraphic(bg);
  Text* label = CreateText(bg->gameObject(), "Text", caption, 36, size);
  label->rectTransform()->Stretch();
  label->SetAlignment(TextAlign::MiddleCenter);
  label->SetColor(Color::FromBytes(40, 32, 24));
  // Raycast walks the hits backwards, so the child label would be found before the background and
  // returned instead of the button's object.
  label->SetRaycastTarget(false);
  return b;
}

}  // namespace wr::ui_build
