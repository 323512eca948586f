#pragma once
// The real context of WhatsAppHelper for a screen: the desktop's link handler,
// the clipboard, the floating messages, the chat and maps addresses of `.env`
// (CHAT_LINK_BASE, MAPS_SEARCH_URL) and the sales repository for the lines.
//
//   WhatsAppHelper::enviarNotificacionPedido(whatsAppContexto(this, &ventas), listo, negocio, venta);

#include "core/utils/whatsapp_helper.h"

class QWidget;

WhatsAppContexto whatsAppContexto(QWidget* pantalla, VentasRepository* ventas);
