/*
 * Fills the shared type registry with the UI components, giving each its parent type and a name
 * equal to its class name. Parents come before the types built on them, so Outline leads back
 * through Shadow, MeshEffect and UiBehaviour to Component.
 */
#include "engine/ui/UiLibrary.h"

#include "engine/ui/WorldText.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Widgets.h"

namespace wr {

void RegisterUiLibrary() {
  auto& r = TypeRegistry::Get();
  r.Register<UiBehaviour, Component>("UiBehaviour");
  r.Register<RectTransform, UiBehaviour>("RectTransform");
  r.Register<Canvas, UiBehaviour>("Canvas");
  // Sits directly under Component, so UiBehaviour's revision counting and dirty marking are not
  // part of its registered line.
  r.Register<WorldText, Component>("WorldText");
  r.Register<Graphic, UiBehaviour>("Graphic");
  r.Register<Image, Graphic>("Image");
  r.Register<Text, Graphic>("Text");
  r.Register<MeshEffect, UiBehaviour>("MeshEffect");
  r.Register<Shadow, MeshEffect>("Shadow");
  r.Register<Outline, Shadow>("Outline");
  r.Register<Selectable, UiBehaviour>("Selectable");
  r.Register<Button, Selectable>("Button");
  r.Register<Slider, Selectable>("Slider");
  r.Register<Toggle, Selectable>("Toggle");
  r.Register<InputField, Selectable>("InputField");
  r.Register<ScrollRect, UiBehaviour>("ScrollRect");
  r.Register<CanvasGroup, UiBehaviour>("CanvasGroup");
  r.Register<RectMask2D, UiBehaviour>("RectMask2D");
  r.Register<DragArea, UiBehaviour>("DragArea");
  r.Register<LayoutElement, UiBehaviour>("LayoutElement");
  // UiSystem asks an object for a LayoutGroup, not for a concrete kind, when it decides whether a
  // parent places its children; a new kind of group belongs under this type.
  r.Register<LayoutGroup, UiBehaviour>("LayoutGroup");
  r.Register<HorizontalOrVerticalLayoutGroup, LayoutGroup>("HorizontalOrVerticalLayoutGroup");
  r.Register<HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup>("HorizontalLayoutGroup");
  r.Register<VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup>("VerticalLayoutGroup");
  r.Register<GridLayoutGroup, LayoutGroup>("GridLayoutGroup");
  r.Register<ContentSizeFitter, UiBehaviour>("ContentSizeFitter");
  r.Register<EventSystem, UiBehaviour>("EventSystem");
}

}  // namespace wr
