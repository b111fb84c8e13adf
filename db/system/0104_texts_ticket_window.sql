-- Interface texts: rows that are new or changed in db/texts.tsv.
-- Made by the text_migrations tool; released lines are never edited.

-- TLANGHU
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('fmjegy.btnmegjfel.hint', 'Feljebb (Ctrl+Fel)');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('fmjegy.btnmegjjavit.hint', 'A kijelölt sor helyére a beírt szöveg');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('fmjegy.btnmegjle.hint', 'Lejjebb (Ctrl+Le)');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('fmjegy.btnmegjlista.hint', 'A megjegyzések listája (Ctrl+Le)');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('fmjegy.btnmegjrogzit.hint', 'Nyitva tartja a listát');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('fmjegy.btnmegjtorol.hint', 'A kijelölt sor törlése (Delete)');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('fmjegy.btnmegjuj.hint', 'A beírt szöveg a listába (Insert)');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('fmjegy.sulyhiba', 'A beírt súly (%s) nem fogadható el.|Egész kilogrammot írjon be 0 és %s kg között.');

-- TLANGEN
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('fmjegy.btnmegjfel.hint', 'Move up (Ctrl+Up)');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('fmjegy.btnmegjjavit.hint', 'Replace the selected entry with the typed text');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('fmjegy.btnmegjle.hint', 'Move down (Ctrl+Down)');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('fmjegy.btnmegjlista.hint', 'The list of remarks (Ctrl+Down)');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('fmjegy.btnmegjrogzit.hint', 'Keep the list open');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('fmjegy.btnmegjtorol.hint', 'Delete the selected entry (Delete)');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('fmjegy.btnmegjuj.hint', 'Add the typed text to the list (Insert)');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('fmjegy.sulyhiba', 'The weight typed (%s) cannot be accepted.|Type whole kilograms between 0 and %s kg.');

-- TLANGRO
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('fmjegy.btnmegjfel.hint', 'Mută în sus (Ctrl+Sus)');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('fmjegy.btnmegjjavit.hint', 'Înlocuieşte rândul selectat cu textul introdus');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('fmjegy.btnmegjle.hint', 'Mută în jos (Ctrl+Jos)');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('fmjegy.btnmegjlista.hint', 'Lista observaţiilor (Ctrl+Jos)');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('fmjegy.btnmegjrogzit.hint', 'Păstrează lista deschisă');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('fmjegy.btnmegjtorol.hint', 'Şterge rândul selectat (Delete)');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('fmjegy.btnmegjuj.hint', 'Adaugă textul introdus în listă (Insert)');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('fmjegy.sulyhiba', 'Greutatea introdusă (%s) nu poate fi acceptată.|Introduceţi kilograme întregi între 0 şi %s kg.');
