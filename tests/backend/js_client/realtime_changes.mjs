// Subscribes with the hosted service's own realtime client to one table of the
// local gateway, writes a row through REST (insert, update, delete) and prints
// the change payloads the client hands to its callback as one JSON line.
//   node realtime_changes.mjs   (settings in the environment, see below)
import { createRequire } from 'node:module';

const env = (name) => {
  const v = process.env[name];
  if (!v) throw new Error(`falta ${name}`);
  return v;
};
const base = env('COBALU_BASE_URL');           // http://127.0.0.1:<port>
const apikey = env('COBALU_ANON_KEY');
const token = env('COBALU_TOKEN');
const table = env('COBALU_TABLE');
const negocio = env('COBALU_NEGOCIO');
const vsn = process.env.COBALU_VSN || '2.0.0';

const require = createRequire(process.env.COBALU_JS_CLIENT_DIR + '/');
const { RealtimeClient } = require('@supabase/realtime-js');
const transport = globalThis.WebSocket ?? require('ws');

const fail = (why) => {
  console.log(JSON.stringify({ error: String(why) }));
  process.exit(1);
};
setTimeout(() => fail('tiempo agotado'), 15000).unref();

const rest = async (method, query, body) => {
  const r = await fetch(`${base}/rest/v1/${table}${query}`, {
    method,
    headers: {
      apikey, Authorization: `Bearer ${token}`, 'Content-Type': 'application/json',
      Prefer: 'return=representation',
    },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  if (!r.ok) throw new Error(`${method} ${r.status} ${await r.text()}`);
  return r.json();
};

const client = new RealtimeClient(base.replace(/^http/, 'ws') + '/realtime/v1', {
  params: { apikey }, transport, vsn,
});
client.setAuth(token);

const received = [];
let done;
const allThree = new Promise((resolve) => { done = resolve; });
const channel = client.channel('js-' + vsn)
  .on('postgres_changes', { event: '*', schema: 'public', table, filter: `id_negocio=eq.${negocio}` }, (payload) => {
    received.push(payload);
    if (received.length === 3) done();
  });

channel.subscribe(async (status, err) => {
  if (status !== 'SUBSCRIBED') {
    if (status === 'CHANNEL_ERROR' || status === 'TIMED_OUT') fail(`${status} ${err ?? ''}`);
    return;
  }
  try {
    const [row] = await rest('POST', '', {
      nombre: 'desde js', id_negocio: negocio, n: 7, activo: true, etiquetas: ['a', 'b'], datos: { k: 1 },
    });
    await rest('PATCH', `?id=eq.${row.id}`, { n: 8 });
    await rest('DELETE', `?id=eq.${row.id}`);
    await allThree;
    console.log(JSON.stringify({ id: row.id, received }));
    await client.removeAllChannels();
    client.disconnect();
    process.exit(0);
  } catch (e) {
    fail(e);
  }
});
