import { flushSync, mount, unmount } from 'svelte';
import { afterEach, describe, expect, it } from 'vitest';
import { Notices } from '$model/notices.svelte';
import NoticeStack from './NoticeStack.svelte';

let component: ReturnType<typeof mount> | undefined;

afterEach(() => {
  if (component) unmount(component);
  component = undefined;
  document.body.innerHTML = '';
});

function render() {
  const notices = new Notices();
  component = mount(NoticeStack, { target: document.body, props: { notices } });
  flushSync();
  const rows = () =>
    [...document.querySelectorAll<HTMLElement>('.notice')].map((row) => ({
      text: row.querySelector('.notice-text')?.textContent,
      role: row.getAttribute('role'),
      closable: row.querySelector('.notice-close') !== null
    }));
  return { notices, rows };
}

describe('notice stack', () => {
  it('shows nothing while there is no notice', () => {
    render();
    expect(document.querySelector('.notice-stack')).toBeNull();
  });

  it('announces failures as alerts and other news politely; only short notices can be closed', () => {
    const { notices, rows } = render();
    notices.show('"Plans" is not saved: Is a directory', { key: 'save', lasting: true });
    notices.show('The page was restarted', { tone: 'info' });
    flushSync();
    expect(rows()).toEqual([
      { text: '"Plans" is not saved: Is a directory', role: 'alert', closable: false },
      { text: 'The page was restarted', role: 'status', closable: true }
    ]);
  });

  it('removes a notice that the user closes', () => {
    const { notices, rows } = render();
    notices.show('Could not export PDF: No space left on device');
    flushSync();
    document.querySelector<HTMLButtonElement>('.notice-close')!.click();
    flushSync();
    expect(rows()).toEqual([]);
  });
});
