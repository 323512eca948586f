#pragma once
// The station a kitchen display shows: the kitchen, or the packing and
// hand-over of take-away and delivery orders.

enum class KdsStation { cocina, empaque };
