/*
 * Builds the page of one map pick by filling a fixed HTML template with the pick's values and
 * returning it as one string. generar replaces the @NAME@ marks one after another over the whole
 * text, so a value put in early is searched again by the later replacements; both escapers
 * therefore rewrite "@". Each text or coordinate passes the helper that fits its place: html for
 * markup, textoScript for a quoted script string, numero for a bare script number. Once loaded,
 * the page works alone: it looks up the address of the pin and sends the confirmed point to the
 * loopback port.
 */
#include "data/services/web_map_picker_pagina_html.h"

#include <QtCore/QLocale>

using namespace Qt::StringLiterals;

// "@" is escaped too, so that no inserted text reads as a placeholder of the page.
QString WebMapPickerPaginaHtml::html(const QString& texto) {
    // toHtmlEscaped has to run first: it rewrites every "&", so entities added before it would be
    // broken. With this order "A&B's" becomes "A&amp;B&#39;s". The quotes are covered as well, so
    // the result also fits inside an attribute.
    return texto.toHtmlEscaped().replace(u'\'', u"&#39;"_s).replace(u'@', u"&#64;"_s);
}

QString WebMapPickerPaginaHtml::textoScript(const QString& texto) {
    QString out;
    for (const QChar c : texto) {
        // "<" is here because a closing script tag ends the script even inside a quoted string.
        // Control characters cover the line breaks, which a quoted string cannot hold. The loop
        // goes by UTF-16 unit, so the two halves of an emoji match nothing here and pass through
        // unchanged, side by side.
        if (c == u'\\' || c == u'\'' || c == u'"' || c == u'<' || c == u'>' || c == u'&' || c == u'@' || c.unicode() < 0x20 ||
            c.unicode() == 0x2028 || c.unicode() == 0x2029)
            out += u"\\u"_s + QString::number(c.unicode(), 16).rightJustified(4, u'0');
        else
            out += c;
    }
    return out;
}

// The result is pasted into the script without quotes, so it must be a plain number with a decimal
// point; QString::number gives that whatever the system's language is.
QString WebMapPickerPaginaHtml::numero(double v) {
    const QString corto = QString::number(v, 'g', QLocale::FloatingPointShortest);
    // A very small value comes out of the first conversion with an exponent and is written again
    // with ten fixed decimals: 0.00001 gives "1e-05", then "0.0000100000". A usual coordinate such
    // as 19.4326 keeps its short form.
    return corto.contains(u'e') ? QString::number(v, 'f', 10) : corto;
}

// Port and secret must be those of the server that hands out this page: the script calls back to
// that port and sends the secret as t with each local request.
QString WebMapPickerPaginaHtml::generar(const WebMapPickerPagina& p, quint16 puerto, const QString& secreto,
                                        const QString& biblioteca, const QString& teselas, const QString& geocodificador) {
    const QString insignia = p.insignia();
    // In the script, a click, a drag, a search hit or the initial pin ends in setPin, which stores
    // the point, shows the bottom panel and calls resolver. That asks the local /reverse first and
    // turns to the geocoder when the answer fails or has neither street nor neighbourhood; if both
    // fail, the point can still be confirmed with empty texts. confirmLocation sends the stored
    // values to /confirmar and enables its button again on a connection error. The business name
    // is set through textContent after the marker is on the map, so it is not parsed as HTML.
    QString s = uR"HTML(<!DOCTYPE html>
<html lang="es">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Seleccionar Ubicación — Cobalu POS</title>
<link rel="stylesheet" href="@LIB@/leaflet.css">
<script src="@LIB@/leaflet.js"></script>
<style>
html,body{margin:0;height:100%;font-family:system-ui,sans-serif;background:#f1f5f9}
#map{position:absolute;top:0;left:0;right:0;bottom:0}
.bar{position:absolute;top:12px;left:12px;right:12px;z-index:1000;display:flex;gap:8px;flex-wrap:wrap}
.search{flex:1;min-width:220px;display:flex;gap:6px;background:#fff;border-radius:14px;padding:6px;box-shadow:0 4px 14px rgba(0,0,0,.15)}
.search input{flex:1;border:none;outline:none;font-size:15px;padding:6px}
.search button,.panel button{border:none;border-radius:10px;padding:10px 14px;font-weight:700;cursor:pointer}
.search button{background:#1e40af;color:#fff}
.badge{background:#fff;border-radius:14px;padding:10px 14px;font-weight:700;box-shadow:0 4px 14px rgba(0,0,0,.15)}
#hintBanner{position:absolute;top:76px;left:50%;transform:translateX(-50%);z-index:1000;background:#0f172a;color:#fff;
  padding:10px 16px;border-radius:20px;font-size:14px;transition:opacity .4s}
#bottomPanel{display:none;position:absolute;left:12px;right:12px;bottom:12px;z-index:1000;background:#fff;border-radius:18px;
  padding:16px;box-shadow:0 -4px 18px rgba(0,0,0,.18)}
#addressTitle{font-size:17px;font-weight:800}
#addressColonia{color:#475569;margin-top:4px}
#coordsText{color:#94a3b8;font-size:12px;margin-top:6px}
.panel{display:flex;gap:8px;margin-top:12px}
#confirmBtn{flex:1;background:#16a34a;color:#fff}
.spin{display:inline-block;width:12px;height:12px;border:2px solid #cbd5e1;border-top-color:#1e40af;border-radius:50%;
  animation:g 1s linear infinite;margin-right:6px}
@keyframes g{to{transform:rotate(360deg)}}
.negocio{background:#1e40af;color:#fff;border-radius:14px;padding:6px 8px;font-weight:700;white-space:nowrap;text-align:center}
.pin{font-size:26px;line-height:34px;text-align:center;background:#dc2626;border-radius:50%;width:34px;height:34px}
</style>
</head>
<body>
<div class="bar">
  <div class="search"><input id="searchInput" placeholder="Buscar calle, colonia o referencia..."><button onclick="searchAddress()">Buscar</button></div>
  @BADGE@
</div>
<div id="hintBanner">📍 Haz clic en el mapa sobre la casa del cliente para colocar el pin</div>
<div id="map"></div>
<div id="bottomPanel">
  <div id="addressTitle">Cargando dirección...</div>
  <div id="addressColonia">Buscando detalles...</div>
  <div id="coordsText">Lat: 0.000000, Lng: 0.000000</div>
  <div class="panel"><button onclick="window.close()">Cancelar</button><button id="confirmBtn" onclick="confirmLocation()">✓ Confirmar Ubicación en POS</button></div>
</div>
<script>
const PORT = @PORT@;
const TOKEN = '@TOKEN@';
const GEOCODER = '@GEOCODER@';
const businessLat = @BLAT@, businessLng = @BLNG@;
const initialCenterLat = @CLAT@, initialCenterLng = @CLNG@;
const hasInitialPin = @PIN@;
const businessName = '@NEGOCIO@';
const LOCAL = 'http://127.0.0.1:' + PORT;
let selectedLat = null, selectedLng = null, selectedCalle = '', selectedColonia = '';
const map = L.map('map', {zoomControl: true}).setView([initialCenterLat, initialCenterLng], 16.5);
L.tileLayer('@TILES@', {maxZoom: 19, attribution: '© OpenStreetMap'}).addTo(map);
L.marker([businessLat, businessLng], {icon: L.divIcon({className: '', html: '<div class="negocio"></div>',
  iconSize: [120, 30], iconAnchor: [60, 15]})}).addTo(map).getElement().querySelector('.negocio').textContent = '🏪 ' + businessName;
let marker = null;
function el(id) { return document.getElementById(id); }
function setPin(lat, lng) {
  selectedLat = lat; selectedLng = lng;
  if (!marker) {
    marker = L.marker([lat, lng], {draggable: true, icon: L.divIcon({className: '', html: '<div class="pin">📍</div>',
      iconSize: [34, 34], iconAnchor: [17, 34]})}).addTo(map);
    marker.on('dragend', function () { const p = marker.getLatLng(); setPin(p.lat, p.lng); });
  } else {
    marker.setLatLng([lat, lng]);
  }
  el('hintBanner').style.opacity = '0';
  el('bottomPanel').style.display = 'block';
  el('coordsText').textContent = 'Lat: ' + lat.toFixed(6) + ', Lng: ' + lng.toFixed(6);
  el('addressTitle').innerHTML = '<span class="spin"></span>Consultando calle y número...';
  el('addressColonia').textContent = 'Localizando colonia...';
  resolver(lat, lng);
}
const PATRON = /(?:Colonia|Col\.|Fraccionamiento|Fracc\.|Barrio|Ejido)\s+([^,]+)/i;
async function resolver(lat, lng) {
  try {
    const r = await fetch(LOCAL + '/reverse?t=' + TOKEN + '&lat=' + lat + '&lng=' + lng);
    if (r.ok) {
      const j = await r.json();
      if ((j.calle && j.calle.length) || (j.colonia && j.colonia.length)) {
        selectedCalle = j.calle || ''; selectedColonia = j.colonia || '';
        el('addressTitle').textContent = selectedCalle || 'Ubicación seleccionada';
        el('addressColonia').textContent = selectedColonia ? 'Col. ' + selectedColonia : (j.formatted || 'Coordenadas listas');
        return;
      }
    }
  } catch (e) { console.warn('Endpoint local /reverse no respondió:', e); }
  try {
    const r = await fetch(GEOCODER + '/reverse?format=jsonv2&lat=' + lat + '&lon=' + lng + '&accept-language=es');
    if (!r.ok) throw new Error('HTTP ' + r.status);
    const j = await r.json();
    const a = j.address || {};
    const calle = a.road || a.pedestrian || a.street || a.footway || a.path || '';
    const ciudad = a.city || a.town || a.village || '';
    let colonia = a.suburb || a.neighbourhood || a.quarter || a.subdivision || a.hamlet || '';
    if (!colonia && a.city_district && a.city_district !== ciudad) colonia = a.city_district;
    if (!colonia && a.residential && a.residential !== ciudad) colonia = a.residential;
    if (!colonia && j.display_name) { const m = PATRON.exec(j.display_name); if (m) colonia = m[1].trim(); }
    selectedCalle = calle ? (a.house_number ? calle + ' ' + a.house_number : calle) : (j.name || 'Calle sin nombre');
    selectedColonia = colonia;
    el('addressTitle').textContent = selectedCalle;
    el('addressColonia').textContent = colonia ? 'Col. ' + colonia : (j.display_name || '');
  } catch (e) {
    selectedCalle = ''; selectedColonia = '';
    el('addressTitle').textContent = 'Ubicación fijada en mapa';
    el('addressColonia').textContent = 'Coordenadas listas para enviar';
  }
}
async function searchAddress() {
  const q = el('searchInput').value.trim();
  if (!q) return;
  try {
    const r = await fetch(GEOCODER + '/search?format=jsonv2&q=' + encodeURIComponent(q) + '&accept-language=es&limit=1');
    const j = await r.json();
    if (j && j.length) {
      const lat = parseFloat(j[0].lat), lng = parseFloat(j[0].lon);
      map.setView([lat, lng], 17);
      setPin(lat, lng);
    } else {
      alert('No se encontraron resultados para la dirección buscada.');
    }
  } catch (e) { alert('Error al buscar dirección: ' + e); }
}
el('searchInput').addEventListener('keydown', function (e) { if (e.key === 'Enter') searchAddress(); });
async function confirmLocation() {
  if (selectedLat === null) return;
  const b = el('confirmBtn');
  b.disabled = true; b.textContent = 'Enviando al POS...';
  try {
    await fetch(LOCAL + '/confirmar?t=' + TOKEN + '&lat=' + selectedLat + '&lng=' + selectedLng +
      '&calle=' + encodeURIComponent(selectedCalle) + '&colonia=' + encodeURIComponent(selectedColonia));
    document.body.innerHTML = '<div style="text-align:center;padding-top:80px;font-family:sans-serif">' +
      '<div style="font-size:64px">✅</div><h2>¡Ubicación enviada al POS exitosamente!</h2>' +
      '<p>Los datos de calle, colonia y coordenadas ya están en el sistema.</p>' +
      '<p>Esta pestaña se cerrará en un momento...</p></div>';
    setTimeout(function () { window.close(); }, 1200);
  } catch (e) {
    alert('Error al conectar con el POS local: ' + e);
    b.disabled = false; b.textContent = 'Reintentar Confirmar';
  }
}
map.on('click', function (e) { setPin(e.latlng.lat, e.latlng.lng); });
if (hasInitialPin) setPin(initialCenterLat, initialCenterLng);
</script>
</body>
</html>
)HTML"_s;
    // Built as finished markup with its text already escaped, since it is pasted into the body as
    // it stands. An empty text gives no badge element at all.
    const QString badge = insignia.isEmpty() ? QString() : u"<div class=\"badge\" id=\"clienteBadge\">"_s + html(insignia) + u"</div>"_s;
    // Fills both the stylesheet and the script address, as replace changes every occurrence. These
    // are attributes, so an "@" in the folder name, written as an entity, is read back by the
    // browser as "@".
    s.replace(u"@LIB@"_s, html(biblioteca));
    s.replace(u"@PORT@"_s, QString::number(puerto));
    s.replace(u"@TOKEN@"_s, textoScript(secreto));
    s.replace(u"@GEOCODER@"_s, textoScript(geocodificador));
    // Braces are not escaped, so marks such as {z}, {x} and {y} in the template reach Leaflet
    // intact and are filled in there for each tile.
    s.replace(u"@TILES@"_s, textoScript(teselas));
    s.replace(u"@BLAT@"_s, numero(p.negocioLat));
    s.replace(u"@BLNG@"_s, numero(p.negocioLng));
    // The centre is also where the initial pin goes: the page has no separate coordinates for it.
    s.replace(u"@CLAT@"_s, numero(p.centroLat));
    s.replace(u"@CLNG@"_s, numero(p.centroLng));
    // Becomes a bare script literal. With true the page calls setPin while loading, so the panel
    // is open and the address lookup has started before the cashier clicks.
    s.replace(u"@PIN@"_s, p.pinInicial ? u"true"_s : u"false"_s);
    // The user's texts last.
    s.replace(u"@NEGOCIO@"_s, textoScript(p.negocio));
    // Replaced even when the badge is empty, or the mark itself would show in the search bar.
    s.replace(u"@BADGE@"_s, badge);
    return s;
}
