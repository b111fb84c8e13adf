-- Indexes of the weighing list: every list shows one state (FLAG) in a date range, of CRIDO for open
-- tickets and of PRINTIDO for closed and voided ones. A compound index per date column finds exactly the
-- tickets of the range; the open list also walks its index in CRIDO order.
CREATE INDEX IDX_TMERLEG_FLAG_CRIDO ON TMERLEG (FLAG, CRIDO);
CREATE INDEX IDX_TMERLEG_FLAG_PRINTIDO ON TMERLEG (FLAG, PRINTIDO);
-- With a single-column CRIDO index the engine orders a closed list by walking that index from the oldest
-- ticket (a cost that grows with the table); without it the month's rows are sorted. The FLAG index alone
-- only ever added the bitmap of nearly all tickets.
DROP INDEX IDX_TMERLEG_CRIDO;
DROP INDEX IDX_TMERLEG_FLAG;
