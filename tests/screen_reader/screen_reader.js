// Orca as a blind player runs it, with its default settings, speaking
// through speech-dispatcher, whose generic module here runs a command that
// appends each utterance to a file instead of sounding it: the transcript
// of what the player hears, as the synthesizer would get it (after
// speech-dispatcher's punctuation and symbol rules). The command returns at
// once, so nothing is cut short by the next utterance and the tests wait
// only as long as the page and Orca take.
//
// Only inside desktop_session.py, whose folders (HOME, XDG_*) it writes its
// settings to.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { desktopDeadline, startHelper } = require('./desktop');

const sessionRoot = process.env.VEXLAR_DESKTOP_SESSION;

// speech-dispatcher's settings: the capture module alone, with the
// punctuation and symbol rules of its defaults (what a player's system
// speaks with).
function speechSettings(transcript) {
  return `AddModule "capture" "sd_generic" "capture.conf"
DefaultModule capture
LanguageDefaultModule "en" "capture"
DefaultLanguage "en"
# The generic module opens a sound device it never uses: libao's null one.
AudioOutputMethod "libao"
SymbolsPreproc "char"
SymbolsPreprocFile "gender-neutral.dic"
SymbolsPreprocFile "font-variants.dic"
SymbolsPreprocFile "symbols.dic"
SymbolsPreprocFile "emojis.dic"
SymbolsPreprocFile "orca.dic"
SymbolsPreprocFile "orca-chars.dic"
`;
}

// The module's command: $DATA is the utterance, which the module quotes for
// the shell itself. One utterance a line: the module splits none that is
// shorter than its longest chunk.
function captureModuleSettings(transcript) {
  return `GenericExecuteSynth "printf '%s\\\\n' \\'$DATA\\' >> ${transcript}"
GenericMaxChunkLength 1000000
AddVoice "en" "MALE1" "capture"
GenericLanguage "en" "en" "utf-8"
`;
}

// Starts speech-dispatcher and Orca; resolves once Orca has said that it
// runs, to {heard(), waitToHear(from, what, wanted), insertions(),
// waitHandled(from, text), stop()}: heard() is the transcript so far, one
// utterance a string; waitToHear resolves to the transcript's length once
// wanted(transcript.slice(from)) holds, and fails after the deadline saying
// `what` and showing what was heard; insertions() counts the text
// insertions Orca has handled, and waitHandled waits for one of `text`
// among those after the first `from` (orca_in_session.py).
async function startScreenReader() {
  if (!sessionRoot)
    throw new Error('VEXLAR_DESKTOP_SESSION is not set: run this under tests/screen_reader/desktop_session.py');
  const folder = fs.mkdtempSync(path.join(sessionRoot, 'speech-'));
  const transcript = path.join(folder, 'transcript.txt');
  // The path goes into a shell command: only characters that need no quoting.
  if (!/^[\w/.-]+$/.test(transcript))
    throw new Error(`the transcript's path ${transcript} needs quoting for the shell`);
  fs.mkdirSync(path.join(folder, 'modules'));
  fs.writeFileSync(path.join(folder, 'speechd.conf'), speechSettings(transcript));
  fs.writeFileSync(path.join(folder, 'modules', 'capture.conf'), captureModuleSettings(transcript));
  fs.writeFileSync(path.join(process.env.HOME, '.libao'), 'default_driver=null\n');
  fs.writeFileSync(transcript, '');
  const socket = path.join(folder, 'speechd.sock');
  const insertionsFile = path.join(folder, 'insertions.txt');
  fs.writeFileSync(insertionsFile, '');
  const insertions = () => fs.readFileSync(insertionsFile, 'utf8').split('\n').filter((line) => line !== '')
    .map((line) => JSON.parse(line));
  // Resolves to the count of insertions handled once Orca has handled one
  // of `text` after the first `from`.
  const waitHandled = (from, text) => waitUntil(() => insertions().slice(from).includes(text), () =>
    `Orca did not handle the insertion of ${JSON.stringify(text)} within ${desktopDeadline} ms; it handled ` +
    JSON.stringify(insertions().slice(from))).then(() => insertions().length);

  const speechDispatcher = startHelper('speech-dispatcher', [
    '--run-single', '--timeout', '0', '--config-dir', folder, '--socket-path', socket, '--log-dir', folder,
  ]);
  const heard = () => fs.readFileSync(transcript, 'utf8').split('\n').filter((line) => line.trim() !== '');
  const waitToHear = (from, what, wanted) => waitUntil(() => wanted(heard().slice(from)), () =>
    `${what} was not heard within ${desktopDeadline} ms; heard from then on:\n` +
    heard().slice(from).map((line) => `  ${JSON.stringify(line)}`).join('\n')).then(() => heard().length);
  let orca = null;
  const stop = async () => {
    if (orca)
      await orca.stop();
    await speechDispatcher.stop();
  };
  try {
    await waitUntil(() => fs.existsSync(socket), () =>
      `speech-dispatcher did not listen within ${desktopDeadline} ms: ${speechDispatcher.output()}`);
    orca = startHelper(process.env.VEXLAR_SYSTEM_PYTHON || '/usr/bin/python3', [require.resolve('./orca_in_session.py')],
                       {env: {...process.env, SPEECHD_ADDRESS: `unix_socket:${socket}`,
                              VEXLAR_ORCA_INSERTIONS_FILE: insertionsFile}});
    await waitToHear(0, 'Orca starting', (lines) => lines.length > 0).catch((error) => {
      throw new Error(`${error.message}\nOrca: ${orca.output()}`);
    });
  } catch (error) {
    await stop();
    throw error;
  }
  return {heard, waitToHear, insertions: () => insertions().length, waitHandled, stop};
}

// Resolves once check() holds, looked at every 20 ms; fails after the
// deadline with the message that problem() gives then.
function waitUntil(check, problem) {
  const end = Date.now() + desktopDeadline;
  return new Promise((resolve, reject) => {
    const look = () => {
      if (check())
        resolve();
      else if (Date.now() > end)
        reject(new Error(problem()));
      else
        setTimeout(look, 20);
    };
    look();
  });
}

module.exports = { startScreenReader };
